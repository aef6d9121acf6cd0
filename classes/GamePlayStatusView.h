#pragma once

#include <cstdint>

#include "engine/base/Boxes.h"
#include "engine/render/Sprite.h"

namespace engine {
class LabelBMFont;
}

/// The badge of the running status: its icon, a ring, a flash and a whole-second
/// count-down. 76 × 76 points, anchored at its centre; starts hidden.
class GamePlayStatusView : public engine::Sprite {
public:
    /// Autoreleased, hidden view.
    static GamePlayStatusView* statusView();
    bool init() override;

    /// Shows the status of `statusTypeID`; does nothing for none or a type without a row.
    void addStatusWithTypeID(engine::String* statusTypeID);
    /// Stops every animation of the badge and hides it.
    void removeStatus();
    /// One second of the count-down.
    void refreshStatusRemainTime();
    /// Shows the counter in the label.
    void refreshStatusRemainTimeValue();

    std::uint32_t getRemainSeconds() const { return m_remainSeconds; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getTimeRing() const { return m_timeRing; }
    engine::Sprite* getFlash() const { return m_flash; }
    /// The count-down label, or nullptr when its font is missing.
    engine::LabelBMFont* getCountLabel() const { return m_countLabel; }

    const char* className() const override { return "GamePlayStatusView"; }

private:
    void stopAllBadgeActions();

    // Children, held by the tree.
    engine::Sprite* m_icon = nullptr;
    engine::Sprite* m_timeRing = nullptr;
    engine::Sprite* m_flash = nullptr;
    engine::LabelBMFont* m_countLabel = nullptr;
    std::uint32_t m_remainSeconds = 0;
};

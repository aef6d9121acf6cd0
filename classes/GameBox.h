#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class ControlButton;
}

/// The kind of a gift popup: it picks the picture "game_box_%d_bg.png" (%d = the value).
enum BOXTYPE {
    BoxTypeTimeOffer = 0,
    BoxTypeNewPlayer = 3,
    BoxTypeCombo1 = 5,
    BoxTypeCombo2 = 6,
    BoxTypeFirstVisit = 8,
};

/// The gift popup: a full-window picture naming the gift, a large OK area and a small close
/// button over a dimmed screen. OK or close calls its registered handler, then the popup
/// removes itself; a popup answers one press only.
class GameBox : public engine::Layer {
public:
    /// Preferred size of the OK area in design points.
    static constexpr float kOkAreaWidth = 640;
    static constexpr float kOkAreaHeight = 700;

    /// Autoreleased popup of `type`; with `okOnTouchDown` the OK area fires as soon as a touch
    /// goes down on it, otherwise on a lift inside it. Null when its art is missing (logged).
    static GameBox* create(BOXTYPE type, bool okOnTouchDown);
    using Layer::init;
    bool init(BOXTYPE type, bool okOnTouchDown);

    /// Handlers get the popup as sender. Targets are not retained: they must outlive the popup.
    void setOKCallBack(engine::Object* target, engine::MenuHandler handler);
    void setCancelCallBack(engine::Object* target, engine::MenuHandler handler);

    /// Calls the OK handler when one is set, then removes the popup from its parent.
    void menuOK(engine::Object* sender);
    /// Calls the close handler when one is set, then removes the popup from its parent.
    void menuCancel(engine::Object* sender);

    BOXTYPE getBoxType() const { return m_type; }
    engine::ControlButton* getOkButton() const { return m_okButton; }
    engine::ControlButton* getCloseButton() const { return m_closeButton; }
    engine::Layer* getContentLayer() const { return m_content; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameBox"; }

private:
    void finish(engine::Object* target, engine::MenuHandler handler);

    BOXTYPE m_type = BoxTypeTimeOffer;
    bool m_answered = false;
    engine::Object* m_okTarget = nullptr;  // not retained
    engine::MenuHandler m_okHandler = nullptr;
    engine::Object* m_cancelTarget = nullptr;  // not retained
    engine::MenuHandler m_cancelHandler = nullptr;
    engine::Layer* m_content = nullptr;  // children, held by the tree
    engine::ControlButton* m_okButton = nullptr;
    engine::ControlButton* m_closeButton = nullptr;
};

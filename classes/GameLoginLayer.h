#pragma once

#include "engine/scene/Layer.h"

/// The login reward: the next step of a seven-step cycle of item gifts. OK grants the step's
/// gift, moves the cycle on ("login_get_count") and closes; close just closes.
class GameLoginLayer : public engine::Layer {
public:
    /// Steps in one cycle.
    static constexpr int kStepCount = 7;

    /// Autoreleased popup reading the step from the store; null when its art is missing.
    static GameLoginLayer* layer();
    bool init() override;

    /// Grants the gift of the step read at creation, stores the next step, closes.
    void menuItemOk(engine::Object* sender);
    /// Closes; the step is offered again next time.
    void menuItemCancel(engine::Object* sender);

    /// Steps of the current cycle already collected (0 … 6), as read at creation.
    int getStep() const { return m_step; }
    int getMarkCount() const { return m_markCount; }
    engine::Layer* getContentLayer() const { return m_content; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameLoginLayer"; }

private:
    int m_step = 0;
    int m_markCount = 0;
    bool m_answered = false;
    engine::Layer* m_content = nullptr;  // a child, held by the tree
};

#pragma once

#include "engine/scene/Layer.h"

/// Told when the count-down and the time-out banner have finished.
class GamePlayCountDownDelegate {
public:
    virtual ~GamePlayCountDownDelegate() = default;
    virtual void onStart() = 0;
    virtual void onTimeOut() = 0;
};

/// The opening count-down (three, two, one, start: 4 s) and the time-out banner (1 s, after
/// which the layer swallows every touch).
class GamePlayCountDownLayer : public engine::Layer {
public:
    /// Autoreleased empty layer without delegate.
    static GamePlayCountDownLayer* layer();
    static GamePlayCountDownLayer* create() { return layer(); }

    /// Not retained; none at creation.
    void setDelegate(GamePlayCountDownDelegate* delegate) { m_delegate = delegate; }
    GamePlayCountDownDelegate* getDelegate() const { return m_delegate; }

    /// Plays the count-down, then countDownEnd 4.0 s after the call.
    void startCountDownAnimated();
    /// Shows the time-out banner and shields the screen, then timeOutEnd 1.0 s after the call.
    void startTimeOutAnimated();
    void countDownEnd();
    void timeOutEnd();
    /// Stops the node's actions and removes it with clean-up.
    void animatedEnd(engine::Node* node);

    void startCountDownSoundEffect3();
    void startCountDownSoundEffect2();
    void startCountDownSoundEffect1();
    void startCountDownSoundEffectStart();

    const char* className() const override { return "GamePlayCountDownLayer"; }

private:
    GamePlayCountDownDelegate* m_delegate = nullptr;  // not owned
};

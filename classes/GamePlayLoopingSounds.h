#pragma once

/// The round's two looping effects and the ids they play under: the clock's tick in the last
/// three seconds and the hum of a running status. Every call goes through GameSound, which
/// obeys the player's switches (an effect that did not play has id 0 and is left alone).
class GamePlayLoopingSounds {
public:
    /// Seconds left on the clock under which the tick plays.
    static constexpr float kTickFrom = 3;

    /// Follows the clock each tick: the tick pauses with `remainTime` at kTickFrom or more,
    /// and starts (again) under it.
    void followClock(float remainTime);
    /// Starts the tick from its beginning when under kTickFrom is left and it does not play.
    void restartTickIfDue(float remainTime);
    /// Stops the tick; restartTickIfDue starts it afresh.
    void stopTick();

    /// Starts the hum of a new status, ending the one before.
    void startStatusHum();
    /// Ends the hum: the status has run out.
    void endStatusHum();

    /// Holds both while the round stands still (a pause menu): the tick stops, the hum pauses.
    void hold();
    /// Undoes hold once the round runs again with `remainTime` left.
    void resume(float remainTime);
    /// Stops both for good: the round is being left.
    void stopAll();

private:
    unsigned m_tickID = 0;
    bool m_tickPlaying = false;
    unsigned m_statusHumID = 0;
};

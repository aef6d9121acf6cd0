#pragma once

/// Process-wide values of the game that live only as long as the process.
class GameGlobalData {
public:
    /// No round started in this process yet.
    static constexpr int kLoginTimeNoRound = 0;
    /// A round has been started: the next home screen opens the login reward.
    static constexpr int kLoginTimeRewardDue = 1;
    /// The login reward has been opened in this process.
    static constexpr int kLoginTimeRewardOpened = 2;

    /// 0 at process start; the play layer sets 1 at its creation when it is 0, the home screen
    /// sets 2 when it opens the login reward.
    static int s_LoginTime;
};

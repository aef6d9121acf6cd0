/*
 * Turns readings of the device clock into a round's time of day, its date and whole wall-clock
 * seconds, keeping no state between calls.
 */
#include "GamePlayTime.h"

#include <cmath>

#include "engine/system/DeviceClock.h"

GamePlayTimeType gamePlayTimeTypeForHour(int hour) {
    // Both ends count: 13 is still morning and 18 still evening, while 6 and 19 are night.
    if (hour >= 7 && hour <= 13) return GamePlayTimeTypeMorning;
    if (hour >= 14 && hour <= 18) return GamePlayTimeTypeEvening;
    return GamePlayTimeTypeNight;
}

GamePlayTimeType currentGamePlayTimeType(GamePlayDate* today) {
    // One reading serves both, so a round started at midnight cannot mix two days.
    engine::LocalDateTime now = engine::DeviceClock::getInstance().localTime();
    if (today) *today = GamePlayDate{now.year, now.month, now.day};
    return gamePlayTimeTypeForHour(now.hour);
}

GamePlayDate currentGamePlayDate() {
    engine::LocalDateTime now = engine::DeviceClock::getInstance().localTime();
    return GamePlayDate{now.year, now.month, now.day};
}

std::int64_t currentWallClockSeconds() {
    // Floor rounds down even for negative times: −0.5 becomes −1, where a bare cast would give 0.
    return static_cast<std::int64_t>(std::floor(engine::DeviceClock::getInstance().now()));
}

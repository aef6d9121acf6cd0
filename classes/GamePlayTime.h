#pragma once

#include <cstdint>

#include "GameTypes.h"

/// The local date of a round, remembered for the date rules of carrot generation.
struct GamePlayDate {
    int year = 0;   ///< four digits
    int month = 0;  ///< 1 … 12
    int day = 0;    ///< 1 … 31
};

/// Time of day for a local clock hour (0 … 23): 7–13 morning, 14–18 evening, else night.
GamePlayTimeType gamePlayTimeTypeForHour(int hour);

/// Reads the device's local date and time once and chooses the round's time of day; the
/// date, when asked for, receives year, month and day of the same reading.
GamePlayTimeType currentGamePlayTimeType(GamePlayDate* today = nullptr);

/// The device's local date now.
GamePlayDate currentGamePlayDate();

/// The device's wall clock in whole seconds since 1970-01-01 UTC.
std::int64_t currentWallClockSeconds();

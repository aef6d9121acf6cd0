/*
 * Turns a time of day into the word used in picture names and joins it between a prefix and an
 * extension to give a file name.
 */
#include "GameArt.h"

namespace GameArt {

const char* timeOfDayName(GamePlayTimeType timeType) {
    switch (timeType) {
        case GamePlayTimeTypeMorning: return "morning";
        case GamePlayTimeTypeEvening: return "evening";
        default: return "night";
    }
}

std::string timeOfDayImage(const std::string& prefix, GamePlayTimeType timeType,
                           const std::string& extension) {
    return prefix + timeOfDayName(timeType) + extension;
}

}  // namespace GameArt

#pragma once

#include <string>

#include "GameTypes.h"

/// Small helpers for the play screen's pictures.
namespace GameArt {

/// "morning", "evening" or "night" for time of day 0, 1, 2; any other value reads as night.
const char* timeOfDayName(GamePlayTimeType timeType);
/// `prefix` + the time of day's name + `extension`, e.g. ("hole_back_", 1, ".png") →
/// "hole_back_evening.png".
std::string timeOfDayImage(const std::string& prefix, GamePlayTimeType timeType,
                           const std::string& extension = ".png");
}  // namespace GameArt

/*
 * Turns a time of day into picture names and makes sprites that fall back to an empty one.
 */
#include "GameArt.h"

#include "engine/render/Sprite.h"

namespace GameArt {

const char* timeOfDayName(GamePlayTimeType timeType) {
    switch (timeType) {
        case GamePlayTimeTypeMorning: return "morning";
        case GamePlayTimeTypeEvening: return "evening";
        // Catching every other value here keeps the name from being null, which timeOfDayImage
        // could not append to its prefix.
        default: return "night";
    }
}

std::string timeOfDayImage(const std::string& prefix, GamePlayTimeType timeType,
                           const std::string& extension) {
    return prefix + timeOfDayName(timeType) + extension;
}

engine::Sprite* spriteOrEmpty(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace GameArt

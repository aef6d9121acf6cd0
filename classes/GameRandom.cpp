/*
 * Turns the engine's shared random stream into percentages and indexes for callers.
 */
#include "GameRandom.h"

#include "engine/system/RandomSource.h"

int percentDraw() { return static_cast<int>(engine::RandomSource::getInstance().nextUnit() * 100); }

int percentDrawIndex(int count) {
    int r = percentDraw();
    return count > 0 ? r % count : 0;
}

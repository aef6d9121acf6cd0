/*
 * Computes a round's final score with a multiplier chosen by combo band.
 */
#include "GameScore.h"

std::uint32_t comboMultiplier(std::uint32_t maxCombo) {
    struct Band {
        std::uint32_t upTo;
        std::uint32_t multiplier;
    };
    static constexpr Band kBands[] = {{50, 1},  {100, 2}, {150, 3}, {200, 4},
                                      {300, 5}, {500, 6}, {799, 7}};
    // Bands ascend by inclusive upper bound, so the first match decides: 100 gives 2, 101 gives 3.
    for (const Band& band : kBands) {
        if (maxCombo <= band.upTo) return band.multiplier;
    }
    return 8;
}

std::uint32_t finalScore(std::uint32_t pullScore, std::uint32_t gainedDiamondCount,
                         std::uint32_t maxCombo) {
    return pullScore + gainedDiamondCount + maxCombo * comboMultiplier(maxCombo);
}

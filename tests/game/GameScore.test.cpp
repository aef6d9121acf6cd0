/*
 * Pins the combo multiplier at the edges of its bands, the final score sum including its 32-bit
 * wrap-around, and the percent draws made from the shared seeded random source.
 */
#include <gtest/gtest.h>

#include "GameRandom.h"
#include "GameScore.h"
#include "engine/system/RandomSource.h"

TEST(GameScore, ComboMultiplierBands) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1},   {50, 1},  {51, 2},  {100, 2}, {101, 3},    {150, 3},
        {151, 4}, {200, 4}, {201, 5}, {300, 5}, {301, 6},    {500, 6},
        {501, 7}, {799, 7}, {800, 8}, {801, 8}, {100000, 8}, {0xFFFFFFFFu, 8},
    };
    for (auto [combo, multiplier] : cases) EXPECT_EQ(comboMultiplier(combo), multiplier) << combo;
}

TEST(GameScore, FinalScoreAddsInUnsigned32Bits) {
    // 1000 + 10 + 50 × 1 = 1060. One more combo moves to the next band: 1000 + 10 + 51 × 2 = 1112.
    EXPECT_EQ(finalScore(1000, 10, 50), 1060u);
    EXPECT_EQ(finalScore(1000, 10, 51), 1112u);
    EXPECT_EQ(finalScore(10, 0, 0), 10u);
    // Wraps rather than overflowing into undefined behaviour.
    EXPECT_EQ(finalScore(0xFFFFFFFFu, 1, 0), 0u);
    EXPECT_EQ(finalScore(0, 0, 0x40000000u), 0u);  // 2^30 × 8 = 2^33
}

TEST(GameRandom, PercentDrawIsTheIntegerPartOfAHundredTimesTheUnitDraw) {
    engine::RandomSource& random = engine::RandomSource::getInstance();
    random.setSeed(7);
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) expected.push_back(static_cast<int>(random.nextUnit() * 100));
    // The same seed replays the same draws, so this loop can be held against the first one by one.
    random.setSeed(7);
    for (int i = 0; i < 200; ++i) {
        int r = percentDraw();
        EXPECT_EQ(r, expected[i]);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 100);
    }
    random.setSeed(7);
    EXPECT_EQ(percentDrawIndex(3), expected[0] % 3);
    EXPECT_EQ(percentDrawIndex(0), 0);  // still takes its draw
    // expected[1] went to the call with 0, so this one lines up with expected[2].
    EXPECT_EQ(percentDrawIndex(7), expected[2] % 7);
}

/*
 * Checks the weighted item draw with fixed numbers where a random one would go, so the expected
 * item follows from the weights and the recorded uses alone.
 */
#include <gtest/gtest.h>

#include "GamePlayItemDraw.h"

namespace {

const std::vector<GamePlayItemCandidate> kAB = {{"A", true, 70}, {"B", true, 30}};

TEST(GamePlayItemDraw, DrawsByWeight) {
    GamePlayItemDraw draw;
    EXPECT_EQ(draw.draw(kAB, 0.0), "A");
    // The weights total 100 and A covers the first 70, so 0.699 still lands on A and 0.7 is the
    // first value that gives B.
    EXPECT_EQ(draw.draw(kAB, 0.699), "A");
    EXPECT_EQ(draw.draw(kAB, 0.7), "B");
    EXPECT_EQ(draw.draw(kAB, 0.9999), "B");
}

TEST(GamePlayItemDraw, NoThirdRepeatWhileAnotherCanCome) {
    GamePlayItemDraw draw;
    draw.recordUse("A");
    EXPECT_EQ(draw.draw(kAB, 0.0), "A");  // once is not yet twice
    draw.recordUse("A");
    for (double u : {0.0, 0.3, 0.69, 0.99}) EXPECT_EQ(draw.draw(kAB, u), "B") << u;
    draw.recordUse("B");
    EXPECT_EQ(draw.draw(kAB, 0.0), "A");
    // With one unlocked item it always comes.
    GamePlayItemDraw one;
    one.recordUse("A");
    one.recordUse("A");
    EXPECT_EQ(one.draw({{"A", true, 70}}, 0.5), "A");
}

TEST(GamePlayItemDraw, NothingToDraw) {
    GamePlayItemDraw draw;
    EXPECT_EQ(draw.draw({}, 0.5), "");
    EXPECT_EQ(draw.draw({{"A", true, 0}, {"B", true, 0}}, 0.5), "");      // a total of 0
    EXPECT_EQ(draw.draw({{"A", false, 70}, {"B", true, 30}}, 0.1), "B");  // no row: skipped
    // The total needs more than 32 bits. Wrapped, it would put 0.75 inside A's weight instead of
    // B's.
    EXPECT_EQ(draw.draw({{"A", true, 0xFFFFFFFFu}, {"B", true, 0xFFFFFFFFu}}, 0.75), "B");
}

}  // namespace

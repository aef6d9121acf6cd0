/*
 * Checks the bookkeeping of free and occupied holes. The map keeps an ordered list of free keys
 * from which a draw number picks by remainder; placing a carrot takes its key out and clearing the
 * hole appends it again. There are 14 keys however few positions the map has, so a drawn key must
 * be checked for a position before use.
 */
#include <gtest/gtest.h>

#include "GamePlayHoleMap.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"

namespace {

class GamePlayHoleMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects made with create() live in this pool, so it has to be open before a test makes
        // one and is closed once the test body ends.
        engine::AutoreleasePool::push();
        std::vector<engine::Vec2> positions;
        for (int i = 0; i < 10; ++i) positions.push_back({100.0f + i, 200.0f});
        field.reset(positions);
    }
    void TearDown() override { engine::AutoreleasePool::pop(); }

    GamePlayHoleMap field;
};

TEST_F(GamePlayHoleMapTest, TenHoleMapStillDrawsKeysTenToThirteen) {
    EXPECT_EQ(field.emptyHoleCount(), 14u);
    EXPECT_EQ(field.carrotPositionCount(), 10u);
    for (int r : {10, 11, 12, 13}) {
        EXPECT_EQ(field.emptyHoleAtDraw(r), r);
        EXPECT_FALSE(field.hasCarrotPosition(field.emptyHoleAtDraw(r)));
    }
    EXPECT_EQ(field.emptyHoleAtDraw(14 + 3), 3);  // r mod n
    // 99 is 7 * 14 + 1, so the draw wraps round to key 1.
    EXPECT_EQ(field.emptyHoleAtDraw(99), 99 % 14);
}

TEST_F(GamePlayHoleMapTest, FreedHoleGoesToTheEndOfTheFreeOnes) {
    engine::Object* carrot = engine::String::create("carrot");
    field.placeCarrot(0, carrot);
    EXPECT_FALSE(field.isHoleEmpty(0));
    EXPECT_EQ(field.carrotAtHole(0), carrot);
    // With key 0 taken, the free list starts at 1.
    EXPECT_EQ(field.emptyHoleAtDraw(0), 1);
    field.clearHole(0);
    EXPECT_EQ(field.carrotAtHole(0), nullptr);
    // Key 0 is now last of 14, at index 13, and not back in its old place.
    EXPECT_EQ(field.emptyHoleAtDraw(13), 0);
}

TEST_F(GamePlayHoleMapTest, AllCarrotsIsASnapshotInKeyOrder) {
    auto* a = engine::String::create("a");
    auto* b = engine::String::create("b");
    field.placeCarrot(5, a);
    field.placeCarrot(2, b);
    engine::Array* carrots = field.allCarrots();
    // Clearing the holes after taking the array proves it is a separate copy.
    field.clearHole(5);
    field.clearHole(2);
    ASSERT_EQ(carrots->count(), 2u);
    // The carrot in hole 5 was placed first and comes first, ahead of hole 2, so the result is not
    // sorted by hole number.
    EXPECT_EQ(carrots->at<engine::String>(0), a);
    EXPECT_EQ(carrots->at<engine::String>(1), b);
    EXPECT_EQ(field.emptyHoleCount(), 14u);
}

TEST_F(GamePlayHoleMapTest, NoFreeHoleDrawsNone) {
    for (int hole = 0; hole < 14; ++hole) field.placeCarrot(hole, engine::String::create("c"));
    // With no free key there is nothing to take a remainder by, so -1 is returned.
    EXPECT_EQ(field.emptyHoleAtDraw(0), -1);
}

}  // namespace

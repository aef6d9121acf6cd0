/*
 * Checks how the play field is built from the current map: hole backs in one layer, hole fronts in
 * one layer per row, and a bottle and leaf chosen by time of day. Expected positions and scales
 * are read from the same map data the layers use, so the tests check the mapping and not fixed
 * coordinates. Tests needing another map select a fixture first, because the layers take their
 * holes from the map when they are created.
 */
#include "GamePlayField.h"
#include "GameArt.h"
#include "GamePlayHoleBackLayer.h"
#include "GamePlayHoleFrontLayer.h"
#include "HoleTypeData.h"
#include "MapTypeData.h"
#include "PlayLayersTestSupport.h"
#include "engine/render/Sprite.h"

using namespace engine;
using play_layers_test::PlayLayersTest;
using play_layers_test::showsImage;

namespace {

using FieldTest = PlayLayersTest;

TEST_F(FieldTest, BackLayerHoldsOneHoleHalfPerHoleOfTheRanksMap) {
    // Rank 0 plays the shipped map 1: nine holes in three rows.
    MapTypeData* map = GamePlayField::currentMap();
    ASSERT_NE(map, nullptr);
    for (auto time : {GamePlayTimeTypeMorning, GamePlayTimeTypeEvening, GamePlayTimeTypeNight}) {
        GamePlayHoleBackLayer* back = GamePlayHoleBackLayer::layer(time);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->getChildrenCount(), map->holeCount());
        const std::string image = GameArt::timeOfDayImage("hole_back_", time);
        for (unsigned i = 0; i < map->holeCount(); ++i) {
            Node* sprite = back->getChildren()[i];
            HoleTypeData* hole = map->getHoleAtIndex(i);
            EXPECT_TRUE(showsImage(sprite, image)) << image;
            // The anchor is at the middle of the bottom edge, so the position marks where the
            // picture stands and scaling makes it grow upwards.
            EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0));
            EXPECT_EQ(sprite->getPosition(), hole->getHoleBackPos());
            EXPECT_FLOAT_EQ(sprite->getScale(), hole->getScale());
        }
    }
}

TEST_F(FieldTest, ContainerStacksEveryRowsRimsAtTwiceTheRow) {
    MapTypeData* map = GamePlayField::currentMap();
    ASSERT_NE(map, nullptr);
    Layer* container = GamePlayField::holeFrontContainer(GamePlayTimeTypeEvening);
    ASSERT_EQ(container->getChildrenCount(), 3u);
    for (Node* child : container->getChildren()) {
        auto* front = dynamic_cast<GamePlayHoleFrontLayer*>(child);
        ASSERT_NE(front, nullptr);
        // Rims take the even orders, which leaves the odd ones free for carrots.
        EXPECT_EQ(front->getZOrder(), 2 * static_cast<int>(front->getRow()));
        // A row lists boxed hole indices, not holes, so each entry has to be looked up in the map.
        // The front layer's children follow the order of this list.
        Array* holes = map->getHolesForRow(front->getRow());
        ASSERT_EQ(front->getChildrenCount(), holes->count());
        for (std::size_t i = 0; i < holes->count(); ++i) {
            HoleTypeData* hole = map->getHoleAtIndex(holes->at<Integer>(i)->getValue());
            Node* rim = front->getChildren()[i];
            EXPECT_TRUE(showsImage(rim, "hole_front_evening.png"));
            EXPECT_EQ(rim->getPosition(), hole->getHoleFrontPos());
            EXPECT_FLOAT_EQ(rim->getScale(), hole->getScale());
        }
    }
    // A carrot gets twice its row minus one. In row 3 that is 5, above the rims of row 2 at 4 and
    // below those of its own row at 6, so it seems to come out of its hole.
    EXPECT_EQ(GamePlayField::carrotZOrder(1), 1);
    EXPECT_EQ(GamePlayField::carrotZOrder(3), 5);
}

TEST_F(FieldTest, AMapOfOneRowGivesOneFrontLayerAndKeepsEachHolesScale) {
    useFixture("one_row");
    Layer* container = GamePlayField::holeFrontContainer(GamePlayTimeTypeMorning);
    ASSERT_EQ(container->getChildrenCount(), 1u);
    Node* front = container->getChildren()[0];
    EXPECT_EQ(front->getZOrder(), 2);
    ASSERT_EQ(front->getChildrenCount(), 3u);
    // The middle hole's scale differs from the default, so a layer that ignored the map's scale
    // would fail here.
    EXPECT_FLOAT_EQ(front->getChildren()[1]->getScale(), 0.8f);

    GamePlayHoleBackLayer* back = GamePlayHoleBackLayer::layer(GamePlayTimeTypeMorning);
    ASSERT_EQ(back->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(back->getChildren()[1]->getScale(), 0.8f);
    // A row the map lacks gives an empty layer, not null, so callers can add it without a check.
    EXPECT_EQ(GamePlayHoleFrontLayer::layer(GamePlayTimeTypeMorning, 2)->getChildrenCount(), 0u);
}

TEST_F(FieldTest, AnUnknownMapLeavesTheFieldEmpty) {
    useFixture("no_map");
    EXPECT_EQ(GamePlayField::currentMap(), nullptr);
    // Without a map the layers are still created and merely have no children, so a scene can be
    // put together even though currentMap returns null.
    EXPECT_EQ(GamePlayHoleBackLayer::layer(GamePlayTimeTypeNight)->getChildrenCount(), 0u);
    EXPECT_EQ(GamePlayField::holeFrontContainer(GamePlayTimeTypeNight)->getChildrenCount(), 0u);
}

TEST_F(FieldTest, BottleAndLeafFollowTheTimeOfDayNightForUnknownValues) {
    struct Case {
        int time;
        const char* name;
    };
    // The values 3 and -1 lie just outside the known times on both sides, and both must fall back
    // to the night pictures.
    for (Case c : {Case{0, "morning"}, Case{1, "evening"}, Case{2, "night"}, Case{3, "night"},
                   Case{-1, "night"}}) {
        auto time = static_cast<GamePlayTimeType>(c.time);
        Sprite* bottle = GamePlayField::bottle(time);
        Sprite* leaf = GamePlayField::bottleLeaf(time);
        EXPECT_TRUE(showsImage(bottle, std::string("bottle_") + c.name + ".png")) << c.time;
        EXPECT_TRUE(showsImage(leaf, std::string("bottle_leaf_") + c.name + ".png")) << c.time;
        EXPECT_EQ(bottle->getPosition(), Vec2(73, 665));
        EXPECT_EQ(leaf->getPosition(), Vec2(77, 629));
        // With its anchor at the bottom middle, the leaf turns and scales about its lower end.
        EXPECT_EQ(leaf->getAnchorPoint(), Vec2(0.5f, 0));
    }
}

}  // namespace

#include <string>
#include <vector>

#include "GamePlayBackLayer.h"
#include "PlayLayersTestSupport.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/render/Sprite.h"

using namespace engine;
using play_layers_test::PlayLayersTest;
using play_layers_test::showsImage;
using play_layers_test::TouchCounter;

namespace {

// Keeps the points handed on and the layer that sent them, so a test can check both the number of
// calls and their content.
class Recorder : public GamePlayBackLayerDelegate {
public:
    void onUseItem(GamePlayBackLayer* layer, Point point) override {
        points.push_back(point);
        seen = layer;
    }
    std::vector<Point> points;
    GamePlayBackLayer* seen = nullptr;
};

using BackLayerTest = PlayLayersTest;

TEST_F(BackLayerTest, ShowsTheSceneryOfTheTimeOfDayNightForAnyOtherValue) {
    struct Case {
        int time;
        const char* name;
    };
    // 3 and -1 are cast to the enum although they lie outside 0 to 2; the layer must treat them as
    // night.
    for (Case c : {Case{0, "morning"}, Case{1, "evening"}, Case{2, "night"}, Case{3, "night"},
                   Case{-1, "night"}}) {
        SCOPED_TRACE(c.time);
        GamePlayBackLayer* back = GamePlayBackLayer::layer(static_cast<GamePlayTimeType>(c.time));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(showsImage(back->getBackground(), std::string("front_") + c.name + ".jpg"));
        EXPECT_TRUE(
            showsImage(back->getFence(), std::string("play_front_fence_") + c.name + ".png"));
        EXPECT_EQ(back->getBackground()->getPosition(), Vec2(320, 568));
        EXPECT_EQ(back->getBackground()->getZOrder(), 6);
        EXPECT_EQ(back->getFence()->getPosition(), Vec2(308, 748));
        EXPECT_EQ(back->getFence()->getZOrder(), 100);
    }
}

TEST_F(BackLayerTest, HandsAnItemsPointOnOnlyWhenBothCoordinatesAndADelegateExist) {
    GamePlayBackLayer* back = GamePlayBackLayer::layer(GamePlayTimeTypeMorning);
    Recorder recorder;
    auto point = [](bool x, bool y) {
        Dictionary* values = Dictionary::create();
        if (x) values->setObject(Double::create(120.5), "useItemPointX");
        if (y) values->setObject(Double::create(640.25), "useItemPointY");
        return values;
    };
    back->useItemDelegate(point(true, true));
    back->setDelegate(&recorder);
    back->useItemDelegate(point(true, false));
    back->useItemDelegate(point(false, true));
    back->useItemDelegate(nullptr);
    back->useItemDelegate(Double::create(3));
    EXPECT_TRUE(recorder.points.empty());
    back->useItemDelegate(point(true, true));
    ASSERT_EQ(recorder.points.size(), 1u);
    EXPECT_EQ(recorder.points[0], Point(120.5f, 640.25f));
    EXPECT_EQ(recorder.seen, back);
}

TEST_F(BackLayerTest, TakesPartInTouchesButClaimsNone) {
    Layer* root = Layer::create();
    TouchCounter* field = TouchCounter::create();
    root->addChild(field);
    GamePlayBackLayer* back = GamePlayBackLayer::layer(GamePlayTimeTypeEvening);
    // The layer sits above the touch counter, so the counter can receive the tap only if this
    // layer does not claim it.
    root->addChild(back, 1);
    runWith(root);
    back->startAnimated();
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_EQ(back->getTouchPriority(), -64);
    EXPECT_EQ(back->getTouchMode(), TouchMode::OneByOne);
    pieces_test::tapAt(Vec2(320, 500));
    EXPECT_EQ(field->touches, 1);

    // Pausing also takes the layer out of touch handling, and resuming puts it back.
    back->pauseSchedulerAndActions();
    EXPECT_FALSE(back->isTouchEnabled());
    back->resumeSchedulerAndActions();
    EXPECT_TRUE(back->isTouchEnabled());
    back->generateSnail();
    // Two children match the background and the fence, with none for generateSnail.
    EXPECT_EQ(back->getChildrenCount(), 2u);
}

}  // namespace

/*
 * Plays through the item tutorial: a snail crosses the screen, a touch on it draws an item, and
 * the item shows a burst or grants a status that runs until it times out. startTeaching() sets the
 * layer that the other helpers read, so it comes first, but after any change of tables or rank.
 * Tests then wait for numbered steps: 3 is the touchable snail, 4 follows the hit and 5 is the
 * end. The recorded sound calls show when effects and music start, pause and stop.
 */
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameItemTeachingLayer.h"
#include "GameItemTeachingScene.h"
#include "GamePlayStatusView.h"
#include "TeachingTestSupport.h"
#include "engine/base/Dictionary.h"
#include "engine/base/NotificationCenter.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using teaching_test::TeachingTest;

namespace {

class ItemTeachingTest : public TeachingTest {
protected:
    GameItemTeachingLayer* startTeaching(bool playAfterwards = false) {
        layer = start(GameItemTeachingScene::scene(playAfterwards))->getTeachingLayer();
        return layer;
    }
    bool runUntilStep(int step, float seconds = 20) {
        // Matches the exact step and gives false when the time runs out, so steps have to be
        // waited for in order.
        return runUntil([&] { return layer->getTeachingStep() == step; }, seconds);
    }
    Vec2 snailAt() const { return layer->getSnail()->getPosition(); }
    /// Waits for the snail to be in the middle of the screen and touches it.
    void hitSnail() {
        // A failed ASSERT leaves just this helper, so callers follow it with their own wait for
        // the next step.
        ASSERT_TRUE(runUntilStep(3, 6));
        // It enters beyond x 640 and moves left, so below 400 it is well inside the screen.
        ASSERT_TRUE(runUntil([&] { return snailAt().x < 400; }, 3));
        tap(snailAt());
    }
    static Dictionary* pointAt(Vec2 at) {
        Dictionary* point = Dictionary::create();
        point->setObject(Float::create(at.x), "useItemPointX");
        point->setObject(Float::create(at.y), "useItemPointY");
        return point;
    }

    GameItemTeachingLayer* layer = nullptr;
};

TEST_F(ItemTeachingTest, TheSnailCrossesUntilItIsTouched) {
    startTeaching();
    const float width = layer->getSnail()->getContentSize().width;
    EXPECT_EQ(snailAt(), Vec2(640 + width / 2, 760));
    EXPECT_FALSE(layer->isTouchEnabled());
    ASSERT_TRUE(runUntilStep(3, 6));
    EXPECT_TRUE(played(soundCalls(), "snail_effect.mp3"));
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->getFinger()->isVisible());
    runSeconds(1);
    // A crossing covers 640 + width + 200 in 2 seconds. After one second it has gone 420 + width /
    // 2, which puts it at x 220 whatever its width, give or take 6.
    EXPECT_NEAR(snailAt().x, 640 + width / 2 - (640 + width + 200) / 2, 6);
    // That makes 2.05 seconds, just past the end of the first crossing, so the snail is back near
    // its start on the right.
    runSeconds(1.05f);
    EXPECT_GT(snailAt().x, 600);  // a new crossing
    EXPECT_TRUE(played(soundCalls(), "snail_effect.mp3"));

    // Beside it: refused, nothing happens.
    ASSERT_TRUE(runUntil([&] { return snailAt().x < 400; }, 3));
    tap(snailAt() + Vec2(0, 150));
    EXPECT_FALSE(layer->getSnail()->isSelected());
    EXPECT_EQ(layer->getTeachingStep(), 3);

    tap(snailAt());
    EXPECT_TRUE(layer->getSnail()->isSelected());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_TRUE(played(soundCalls(), "snail_touch_effect.mp3"));
    const Vec2 stopped = snailAt();
    // Called directly, since touches are off; the pressed state itself must refuse it.
    layer->useItem(layer->getSnail());  // a second touch while pressed does nothing
    runSeconds(0.3f);
    EXPECT_EQ(snailAt(), stopped);
    EXPECT_FLOAT_EQ(layer->getSnailTail()->getScaleX(), 0);
    EXPECT_EQ(layer->getSnailHitEffect()->getOpacity(), 255);
    ASSERT_TRUE(runUntilStep(4, 0.5f));
    EXPECT_EQ(layer->getSnail()->getOpacity(), 0);
    // As long as a full crossing, so a snail still moving would be far from where it stopped.
    runSeconds(2);
    EXPECT_EQ(snailAt(), stopped);  // its crossing has stopped for good
    EXPECT_FALSE(layer->getFinger()->isVisible());
}

TEST_F(ItemTeachingTest, ANewPlayerWithoutRandomItemsGetsTheDoubleScore) {
    // Tables are swapped before the layer is made. With no random item unlocked the draw falls
    // back to 1001, which grants status 1.
    useTables("locked_items");
    startTeaching();
    hitSnail();
    ASSERT_TRUE(runUntilStep(4, 1));
    EXPECT_EQ(layer->getLastItemID(), "1001");
    runSeconds(0.4f);  // the icon flies to the badge
    EXPECT_EQ(layer->getGrantedStatusID(), "1");
    EXPECT_TRUE(layer->getStatusView()->isVisible());
    EXPECT_TRUE(layer->isStatusRunning());
}

TEST_F(ItemTeachingTest, TheDiamondItemOnlyShowsItsBurst) {
    // At rank 0 the lucky diamond is the one random item unlocked.
    startTeaching();
    hitSnail();
    ASSERT_TRUE(runUntilStep(4, 1));
    EXPECT_EQ(layer->getLastItemID(), "1005");
    const unsigned shown = layer->getShownDiamondCount();
    // The amount varies, so each of the three values passes. It is for show: the record's diamond
    // count stays 0.
    EXPECT_TRUE(shown == 5 || shown == 10 || shown == 688) << shown;
    EXPECT_EQ(record()->getDiamondCount(), 0u);
    EXPECT_FALSE(layer->isStatusRunning());
}

TEST_F(ItemTeachingTest, NoItemIsDrawnThreeTimesRunning) {
    setRank(8);  // every random item unlocked
    startTeaching();
    std::vector<std::string> draws;
    for (int i = 0; i < 200; ++i) {
        layer->useItemDelegate(pointAt(Vec2(300, 760)));
        draws.push_back(layer->getLastItemID());
    }
    // Looks at each run of three: A, A, B passes, while A, A, A fails at the third draw.
    for (std::size_t i = 2; i < draws.size(); ++i) {
        EXPECT_FALSE(draws[i] == draws[i - 1] && draws[i] == draws[i - 2]) << "at draw " << i;
    }
    for (const char* id : {"1001", "1002", "1003", "1004", "1005"}) {
        EXPECT_NE(std::find(draws.begin(), draws.end(), id), draws.end()) << id;
    }
}

TEST_F(ItemTeachingTest, AStatusEndsOnItsLastWholeSecond) {
    useTables("short_status");
    startTeaching();
    layer->addStatusWithTypeID(String::create("1"));  // lasts 7.9 s
    EXPECT_TRUE(layer->isStatusRunning());
    const unsigned soundID = layer->getStatusSoundID();
    ASSERT_NE(soundID, 0u);
    std::vector<std::string> calls = soundCalls();
    EXPECT_TRUE(played(calls, "item_status_effect.mp3 loop=true"));
    EXPECT_TRUE(played(calls, "pauseBackgroundMusic"));
    // The fraction of the duration is dropped: 7.9 counts as 7, so the status still runs at 6.95
    // seconds and has ended at 7.05.
    runSeconds(6.95f);
    EXPECT_TRUE(layer->isStatusRunning());
    runSeconds(0.1f);
    EXPECT_FALSE(layer->isStatusRunning());
    EXPECT_FALSE(layer->getStatusView()->isVisible());
    calls = soundCalls();
    EXPECT_TRUE(played(calls, "stopEffect id=" + std::to_string(soundID)));
    EXPECT_TRUE(played(calls, "resumeBackgroundMusic"));
}

TEST_F(ItemTeachingTest, BackgroundPausesTheStatusSoundAndTheMusicWaitsForItsEnd) {
    startTeaching();
    layer->addStatusWithTypeID(String::create("1"));
    // Taking the calls empties the list, so the exact comparisons see the notifications' effects
    // alone.
    soundCalls();
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->postNotification(GameApplication::kDidEnterBackground);
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"pauseAllEffects"});
    centre->postNotification(GameApplication::kWillEnterForeground);
    // Effects resume first, then the music is paused again because the status still runs. After
    // cleanStatus() that second call is gone.
    EXPECT_EQ(soundCalls(), (std::vector<std::string>{"resumeAllEffects", "pauseBackgroundMusic"}));
    layer->cleanStatus();
    soundCalls();
    centre->postNotification(GameApplication::kWillEnterForeground);
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"resumeAllEffects"});
}

TEST_F(ItemTeachingTest, TheEndRecordsItselfAndLeadsOn) {
    struct Case {
        bool playAfterwards;
        int tag;
    };
    for (const Case& c : {Case{false, kHomeTag}, Case{true, kPlayTag}}) {
        SCOPED_TRACE(c.playAfterwards ? "play" : "home");
        useTables("locked_items");  // a status, so its sound must stop at the end
        startTeaching(c.playAfterwards);
        EXPECT_EQ(layer->getExitButton()->isVisible(), !c.playAfterwards);
        hitSnail();
        ASSERT_TRUE(runUntilStep(4, 1));
        runSeconds(0.5f);
        ASSERT_TRUE(layer->isStatusRunning());
        ASSERT_TRUE(runUntilStep(5, 12.1f));
        // Written on reaching the end; leaving early by a button, as the next test checks, leaves
        // it unset.
        EXPECT_TRUE(record()->isItemTeachingFinished());
        EXPECT_FALSE(layer->isStatusRunning());
        EXPECT_TRUE(played(soundCalls(), "stopEffect"));
        EXPECT_EQ(sceneAfterChange()->getTag(), c.tag);
        resetDirector();
    }
}

TEST_F(ItemTeachingTest, ButtonsLeaveAtAnyStepAndStopTheStatusSound) {
    setRank(10);
    struct Case {
        int step;
        int button;  // -1 exit, 0 basic tutorial, 1 time tutorial
    };
    const Case cases[] = {{2, 1}, {3, -1}, {4, 0}};
    const char* scenes[] = {"GameTeachingScene", "GameTimeTeachingScene"};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        startTeaching();
        if (c.step >= 4) hitSnail();
        ASSERT_TRUE(runUntilStep(c.step, 6));
        // Added by hand so that each case has a status sound to stop, whatever the hit at step 4
        // gave.
        layer->addStatusWithTypeID(String::create("1"));
        MenuItem* button = c.button < 0 ? layer->getExitButton() : layer->getSwitchButton(c.button);
        ASSERT_TRUE(button->isVisible());
        soundCalls();
        // The zero vector in anchor space is the button's own anchor point, turned into world
        // coordinates for the tap.
        tap(button->convertToWorldSpaceAR(Vec2()));
        EXPECT_TRUE(played(soundCalls(), "stopEffect"));
        EXPECT_FALSE(layer->isStatusRunning());
        Scene* next = sceneAfterChange();
        if (c.button < 0) {
            EXPECT_EQ(next->getTag(), kHomeTag);
        } else {
            EXPECT_STREQ(next->className(), scenes[c.button]);
        }
        EXPECT_FALSE(record()->isItemTeachingFinished());
        resetDirector();
    }
}

TEST_F(ItemTeachingTest, TheTimeTutorialButtonWaitsForRankTen) {
    for (std::uint32_t rank : {9u, 10u}) {
        setRank(rank);
        // Made without a scene: visibility is settled when the layer is created, and 9 and 10 are
        // the two sides of the limit.
        GameItemTeachingLayer* made = GameItemTeachingLayer::layer(false);
        EXPECT_TRUE(made->getSwitchButton(0)->isVisible());
        EXPECT_EQ(made->getSwitchButton(1)->isVisible(), rank == 10) << rank;
    }
}

// The snail crossing under the finger hint, and the badge of the status its hit granted.
TEST_F(ItemTeachingTest, KeyStepsLookAsStored) {
    useTables("locked_items");
    startTeaching();
    ASSERT_TRUE(runUntilStep(3, 6));
    runSeconds(1);
    EXPECT_TRUE(matchesScreen("teaching_item_snail"));
    ASSERT_TRUE(runUntil([&] { return snailAt().x < 400; }, 3));
    tap(snailAt());
    ASSERT_TRUE(runUntilStep(4, 1));
    // The icon's flight to the badge is over within 0.4 seconds, so the badge is in place by now.
    runSeconds(0.5f);
    EXPECT_TRUE(matchesScreen("teaching_item_status"));
}

}  // namespace

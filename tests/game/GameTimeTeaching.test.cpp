/*
 * Plays the time-item tutorial through taps and simulated time. A bar drains while the script
 * first asks for one tap on the item button and then for two in quick succession; each phase
 * switches the item menu on and off to decide which taps can arrive. The tests follow the steps
 * from 1 to 6, checking the bar, the judgments and the timing of the double tap. They also cover
 * where the tutorial leads, by flag, rank and the state of the item tutorial, and what leaving
 * early or going to the background does.
 */
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameItemTeachingLayer.h"
#include "GameItemTeachingScene.h"
#include "GamePlayTimeProgressBar.h"
#include "GameTimeTeachingLayer.h"
#include "GameTimeTeachingScene.h"
#include "TeachingTestSupport.h"
#include "engine/base/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using teaching_test::TeachingTest;

namespace {

// Where the tests tap. The first test checks that the item button really stands here; the others
// rely on it.
const Vec2 kItemButton(570, 888);

// Keeps the current layer for the helpers, which use it unchecked, so startTeaching has to run
// before them.
class TimeTeachingTest : public TeachingTest {
protected:
    GameTimeTeachingLayer* startTeaching(bool playAfterwards = false) {
        layer = start(GameTimeTeachingScene::scene(playAfterwards))->getTeachingLayer();
        return layer;
    }
    bool runUntilStep(int step, float seconds = 30) {
        return runUntil([&] { return layer->getTeachingStep() == step; }, seconds);
    }
    /// Taps once in the single-tap phase and waits for the double tap to be asked for.
    void reachDoubleTap() {
        // The wait must come first: the item menu is off before step 2, and a tap sent earlier
        // would be lost. The tap then leads through step 3 to step 4.
        ASSERT_TRUE(runUntilStep(2));
        tap(kItemButton);
        ASSERT_TRUE(runUntilStep(4));
    }
    std::string lowerText() const { return layer->getDownInfoLabel()->getString(); }

    GameTimeTeachingLayer* layer = nullptr;
};

TEST_F(TimeTeachingTest, TheBarDrainsToItsFloorWhileTheTapIsAwaited) {
    startTeaching();
    ASSERT_NE(layer->getItemButton(), nullptr);
    EXPECT_EQ(layer->getItemButton()->getPosition(), kItemButton);
    EXPECT_FALSE(layer->getItemMenu()->isEnabled());
    EXPECT_FALSE(layer->getFinger()->isVisible());
    // 6.7 points a second, whatever the frame rate (the 0.01 s tick comes once a frame).
    for (int fps : {60, 30}) {
        // Read anew for each frame rate. Both passes run one second, as 60 frames of about 0.11
        // points or 30 of about 0.22, and must drain the same 6.7 points.
        const float before = layer->getPercentage();
        for (int i = 0; i < fps; ++i) Director::getInstance()->mainLoop(1.0f / fps);
        EXPECT_NEAR(layer->getPercentage(), before - 6.7f, 0.05f) << fps << " frames a second";
    }
    // The layer keeps the percentage and the bar shows it; the two must agree.
    EXPECT_FLOAT_EQ(layer->getTimeBar()->getProgressPercentage(), layer->getPercentage());
    // A tap before step 2 cannot arrive: the menu is off.
    tap(kItemButton);
    EXPECT_TRUE(layer->getJudgments().empty());

    ASSERT_TRUE(runUntilStep(2, 6));
    EXPECT_TRUE(layer->getItemMenu()->isEnabled());
    EXPECT_TRUE(layer->getFinger()->isVisible());
    EXPECT_EQ(layer->getFinger()->getPosition(), Vec2(615, 880));
    // At 6.7 points a second this would drain 201 points, more than a whole bar, so the level is
    // sure to meet its floor. The step must not change meanwhile: the script waits for the tap
    // without a time limit.
    runSeconds(30);
    EXPECT_FLOAT_EQ(layer->getPercentage(), GameTimeTeachingLayer::kFloorPercentage);
    EXPECT_FLOAT_EQ(layer->getTimeBar()->getProgressPercentage(), 10);
    EXPECT_EQ(layer->getTeachingStep(), 2);
}

TEST_F(TimeTeachingTest, OneTapRefillsAndASecondCannotFollow) {
    startTeaching();
    ASSERT_TRUE(runUntilStep(2));
    const float before = layer->getPercentage();
    soundCalls();
    // The touch is written out so that exactly one frame runs between reading the percentage and
    // the refill.
    touchDown(kItemButton);
    runFrames(1);
    touchUp(kItemButton);
    EXPECT_TRUE(played(soundCalls(), "add_time_item_effect.mp3"));
    EXPECT_EQ(layer->getTeachingStep(), 3);
    // One frame of drain (6.7 / 60 points) came before the tap.
    EXPECT_NEAR(layer->getPercentage(), before + GameTimeTeachingLayer::kAddPercentage, 0.15f);
    EXPECT_TRUE(layer->getTimeBar()->isInAddTimeAnimated());
    // The menu goes off in the same call that takes the tap, so a second tap cannot slip in behind
    // it.
    EXPECT_FALSE(layer->getItemMenu()->isEnabled());
    EXPECT_FALSE(layer->getFinger()->isVisible());
    EXPECT_TRUE(layer->getUseEffect()->isVisible());

    runSeconds(0.5f);
    EXPECT_FALSE(layer->getUseEffect()->isVisible());
    // The button is back in view after the flash but still takes no tap in this phase. The
    // double-tap phase differs: there the menu opens again at this point.
    EXPECT_TRUE(layer->getItemMenu()->isVisible());
    tap(kItemButton);
    EXPECT_EQ(layer->getJudgments(), std::vector<std::string>{"single"});
    runSeconds(1);
    EXPECT_EQ(lowerText(), "Good！");
}

TEST_F(TimeTeachingTest, ALoneTapInTheDoubleTapPhaseIsTooSlowAndAskedAgain) {
    startTeaching();
    reachDoubleTap();
    EXPECT_TRUE(layer->isDoubleTapPhase());
    tap(kItemButton);
    EXPECT_TRUE(layer->isFirstTapPending());
    // Half a second after the first tap the flash is over and a second tap would still count. At
    // 1.1 seconds the wait has ended and the lone tap is judged too slow, so the limit lies
    // between the two.
    runSeconds(0.5f);
    EXPECT_TRUE(layer->getItemMenu()->isEnabled());  // open again once the flash is over
    runSeconds(0.6f);
    EXPECT_FALSE(layer->isFirstTapPending());
    EXPECT_EQ(layer->getJudgments().back(), "tooSlow");
    // The menu and the finger go off while the verdict is shown, so taps made then do not start a
    // new attempt.
    EXPECT_FALSE(layer->getItemMenu()->isEnabled());
    EXPECT_FALSE(layer->getFinger()->isVisible());
    runSeconds(1);
    EXPECT_EQ(lowerText(), "太慢了！");
    EXPECT_EQ(layer->getTeachingStep(), 4);
    // About two seconds after the verdict the same step asks again. The script stays at step 4
    // until a double tap succeeds.
    runSeconds(1.05f);
    EXPECT_TRUE(layer->getItemMenu()->isEnabled());
    EXPECT_TRUE(layer->getFinger()->isVisible());
    EXPECT_TRUE(layer->isDoubleTapPhase());
}

TEST_F(TimeTeachingTest, AQuickDoubleTapEndsThePhase) {
    startTeaching();
    reachDoubleTap();
    tap(kItemButton);
    // Long enough for the menu to open again after the flash, and short enough to stay inside the
    // limit for a double tap.
    runSeconds(0.5f);
    tap(kItemButton);
    EXPECT_EQ(layer->getTeachingStep(), 5);
    EXPECT_EQ(layer->getJudgments(), (std::vector<std::string>{"single", "double"}));
    EXPECT_FALSE(layer->isDoubleTapPhase());
    // The first tap's judgment comes due after the double tap: it says nothing.
    runSeconds(1);
    EXPECT_EQ(layer->getJudgments().size(), 2u);
    EXPECT_FALSE(layer->getItemMenu()->isEnabled());
    // The double tap alone does not finish the tutorial; the record is set when step 6 is reached.
    EXPECT_FALSE(record()->isTimeTeachingFinished());
    ASSERT_TRUE(runUntilStep(6, 14));
    EXPECT_TRUE(record()->isTimeTeachingFinished());
    EXPECT_TRUE(UserDefault::getInstance().getBoolForKey("gameUserDefaultTimeTeachingKey", false));
    EXPECT_EQ(sceneAfterChange()->getTag(), kHomeTag);
}

TEST_F(TimeTeachingTest, WithoutTheItemRowTheScriptWaitsAtTheTap) {
    // Has to come before the start, since the layer is built without the button and its menu.
    useTables("no_time_item");
    startTeaching();
    EXPECT_EQ(layer->getItemButton(), nullptr);
    EXPECT_EQ(layer->getItemMenu(), nullptr);
    // At 6.7 points a second, 40 seconds drain far more than a full bar. The level still stops at
    // 10 and the script still stays at step 2, though nothing is there to tap.
    runSeconds(40);
    EXPECT_EQ(layer->getTeachingStep(), 2);
    EXPECT_FLOAT_EQ(layer->getPercentage(), 10);
}

TEST_F(TimeTeachingTest, TheEndLeadsByFlagRankAndTheItemTutorial) {
    struct Case {
        bool playAfterwards;
        std::uint32_t rank;
        bool itemFinished;
        const char* leadsTo;
    };
    // Without the flag the end leads home, even at rank 20. With it the end leads into play,
    // except at rank 20 with the item tutorial unfinished, which comes first; at ranks 10 and 16
    // that tutorial is passed over.
    const Case cases[] = {
        {false, 20, false, "home"},
        {true, 10, false, "play"},
        {true, 16, false, "play"},
        {true, 20, true, "play"},
        {true, 20, false, "GameItemTeachingScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + (c.playAfterwards ? " play" : ""));
        setRank(c.rank);
        if (c.itemFinished) record()->finishItemTeaching();
        startTeaching(c.playAfterwards);
        EXPECT_EQ(layer->getExitButton()->isVisible(), !c.playAfterwards);
        reachDoubleTap();
        tap(kItemButton);
        runSeconds(0.5f);
        tap(kItemButton);
        ASSERT_TRUE(runUntilStep(6, 15));
        Scene* next = sceneAfterChange();
        // The home and play scenes are known by their tags, so those are tested first; any other
        // scene is named by its class.
        const std::string leadsTo = next->getTag() == kHomeTag   ? "home"
                                    : next->getTag() == kPlayTag ? "play"
                                                                 : next->className();
        EXPECT_EQ(leadsTo, c.leadsTo);
        if (leadsTo == "GameItemTeachingScene") {
            auto* item = dynamic_cast<GameItemTeachingLayer*>(next->getChildren()[0]);
            ASSERT_NE(item, nullptr);
            // The flag travels on to the item tutorial, so the wish to play afterwards is not lost
            // on the way.
            EXPECT_TRUE(item->isPlayAfterwards());
        }
        resetDirector();
        // Each row finishes the time tutorial, and one the item tutorial too, so the record must
        // not carry over. The new store path is named after the row just done and serves the next:
        // after the row with the item tutorial finished it ends in "20pf", and the last row starts
        // there with nothing recorded.
        UserDataManager::resetForTesting();
        UserDefault::getInstance().setStorePath(m_storeDirectory + "/" + std::to_string(c.rank) +
                                                (c.playAfterwards ? "p" : "") +
                                                (c.itemFinished ? "f" : ""));
    }
}

TEST_F(TimeTeachingTest, ButtonsLeaveAtAnyStep) {
    setRank(20);
    struct Case {
        int step;
        int button;  // -1 exit, 0 basic tutorial, 1 item tutorial
    };
    const Case cases[] = {{1, -1}, {2, 0}, {3, 1}, {4, -1}, {5, 0}};
    // Indexed by the button number, and read only for rows that do not use the exit.
    const char* scenes[] = {"GameTeachingScene", "GameItemTeachingScene"};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        startTeaching();
        // Time alone takes the script no further than step 2. Rows from step 3 on need the single
        // tap, and step 5 needs the double tap as well.
        if (c.step >= 3) {
            ASSERT_TRUE(runUntilStep(2));
            tap(kItemButton);
        }
        if (c.step >= 5) {
            ASSERT_TRUE(runUntilStep(4));
            tap(kItemButton);
            runSeconds(0.5f);
            tap(kItemButton);
        }
        // Returns with the step already reached in the rows whose last tap led straight to it; the
        // row for step 4 still has to wait.
        ASSERT_TRUE(runUntilStep(c.step));
        MenuItem* button = c.button < 0 ? layer->getExitButton() : layer->getSwitchButton(c.button);
        ASSERT_TRUE(button->isVisible());
        tap(button->convertToWorldSpaceAR(Vec2()));
        Scene* next = sceneAfterChange();
        if (c.button < 0) {
            EXPECT_EQ(next->getTag(), kHomeTag);
        } else {
            EXPECT_STREQ(next->className(), scenes[c.button]);
        }
        EXPECT_FALSE(record()->isTimeTeachingFinished());
        resetDirector();
    }
}

TEST_F(TimeTeachingTest, BackgroundPausesTheEffectsInTheMiddleOfAStep) {
    startTeaching();
    ASSERT_TRUE(runUntilStep(2));
    tap(kItemButton);
    // Drops the sound of the tap, so that the next check sees what the notification caused.
    soundCalls();
    // Posts the notification directly in place of a real move to the background; the layer is
    // expected to react to it in the middle of step 3.
    NotificationCenter::getInstance()->postNotification(GameApplication::kDidEnterBackground);
    EXPECT_TRUE(played(soundCalls(), "pauseAllEffects"));
    NotificationCenter::getInstance()->postNotification(GameApplication::kWillEnterForeground);
    EXPECT_TRUE(played(soundCalls(), "resumeAllEffects"));
    EXPECT_TRUE(runUntilStep(4, 7));  // the script goes on where it was
}

// The single tap asked for over the draining bar, and the flash of a tap in the double-tap
// phase with the bar refilling.
TEST_F(TimeTeachingTest, KeyStepsLookAsStored) {
    setRank(20);
    startTeaching();
    ASSERT_TRUE(runUntilStep(2));
    runSeconds(0.5f);
    EXPECT_TRUE(matchesScreen("teaching_time_tap"));
    tap(kItemButton);
    ASSERT_TRUE(runUntilStep(4));
    tap(kItemButton);
    // The flash is gone half a second after a tap, so the picture has to be taken well before
    // that.
    runSeconds(0.2f);
    EXPECT_TRUE(matchesScreen("teaching_time_double_tap"));
}

}  // namespace

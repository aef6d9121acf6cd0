/*
 * Plays the basic tutorial through simulated touches and time, and reads its state back from the
 * layer. The script is a row of numbered steps: a first carrot that waits for its pull, practice
 * up to five good pulls, two special carrots, then the end at step 13. The tests run the director
 * until a step or growth stage is reached, pull or tap, and then check judgments, progress, labels
 * and sounds. Leaving is checked by the scene that follows and by whether the finished flag was
 * recorded.
 */
#include <string>
#include <vector>

#include "GameItemTeachingScene.h"
#include "GameTeachingLayer.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingScene.h"
#include "TeachingTestSupport.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using teaching_test::TeachingTest;

namespace {

// Holds the layer under test for the helpers, which use it without a null check, so startTeaching
// must come first. A test that loops over cases calls it again for each one, and the pointer then
// moves to the new layer.
class BasicTeachingTest : public TeachingTest {
protected:
    GameTeachingLayer* startTeaching(bool playAfterwards = false) {
        layer = start(GameTeachingScene::scene(playAfterwards))->getTeachingLayer();
        return layer;
    }
    // Waits for exactly this step, so it has to be called before the script has moved past it.
    bool runUntilStep(int step, float seconds = 20) {
        return runUntil([&] { return layer->getTeachingStep() == step; }, seconds);
    }
    /// An upward drag on the carrot, as a player pulls.
    void pullCarrot() {
        // A failed assertion in a void helper leaves just the helper. The calling test runs on,
        // with the failure recorded.
        ASSERT_NE(layer->getCarrot(), nullptr);
        // The drag is measured from the carrot, wherever it stands. For the first one at (440,
        // 378) the touch goes down at (440, 418) and is lifted at (440, 463). The single frames in
        // between keep down, move and up apart in time.
        Vec2 at = layer->getCarrot()->getPosition() + Vec2(0, 40);
        touchDown(at);
        runFrames(1);
        touchMove(at + Vec2(0, 45));
        runFrames(1);
        touchUp(at + Vec2(0, 45));
    }
    void runUntilStage(CarrotGrowthStageType stage) {
        // The carrot is null between a pull and its replacement, so it is tested before its stage
        // is read.
        ASSERT_TRUE(runUntil(
            [&] { return layer->getCarrot() && layer->getCarrot()->getGrowthStage() == stage; },
            5));
    }
    /// Plays well (every carrot pulled as soon as it is mature) until the script reaches
    /// `step`.
    bool playUntilStep(int step, float seconds = 60) {
        // The condition does the playing as well as the checking: it is evaluated again and again,
        // and pulls when it can. The step is read after the pull, so a step change caused by the
        // pull itself is seen at once.
        return runUntil(
            [&] {
                GamePlayCarrot* carrot = layer->getCarrot();
                // A mature carrot alone is not enough. The first one is mature during step 3 while
                // touch is still off, and a pull is taken from step 4 on.
                if (layer->isTouchEnabled() && carrot &&
                    carrot->getGrowthStage() == CarrotGrowthStageTypeMature) {
                    pullCarrot();
                }
                return layer->getTeachingStep() == step;
            },
            seconds);
    }
    /// Five good pulls from the first carrot on; leaves the script at step 6.
    void practise() { ASSERT_TRUE(playUntilStep(6)); }
    std::string lowerText() const { return layer->getDownInfoLabel()->getString(); }
    std::string upperText() const { return layer->getUpInfoLabel()->getString(); }

    GameTeachingLayer* layer = nullptr;
};

TEST_F(BasicTeachingTest, ButtonsShowByFlagAndRank) {
    struct Case {
        bool playAfterwards;
        std::uint32_t rank;
        bool exit, item, time;
    };
    // The rows sit on both sides of each limit: the time button appears from rank 10 and the item
    // button from rank 17, so rank 16 shows the time button alone. With the flag set, even rank 20
    // shows no button.
    const Case cases[] = {
        {false, 0, true, false, false},  {false, 9, true, false, false},
        {false, 10, true, false, true},  {false, 12, true, false, true},
        {false, 16, true, false, true},  {false, 17, true, true, true},
        {true, 20, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + (c.playAfterwards ? " play" : ""));
        setRank(c.rank);
        GameTeachingLayer* made = GameTeachingLayer::layer(c.playAfterwards);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getExitButton()->isVisible(), c.exit);
        EXPECT_EQ(made->getSwitchButton(0)->isVisible(), c.item);
        EXPECT_EQ(made->getSwitchButton(1)->isVisible(), c.time);
    }
}

TEST_F(BasicTeachingTest, FirstCarrotWaitsForItsGlowThenThePullIsTaught) {
    startTeaching();
    EXPECT_TRUE(played(soundCalls(), "albumBack.mp3"));
    EXPECT_EQ(layer->getTeachingStep(), 2);
    runSeconds(1);
    EXPECT_EQ(upperText(), "等待叶子长大变成熟");
    EXPECT_EQ(layer->getUpInfoLabel()->getOpacity(), 255);

    // One second has already run, so the first carrot must appear within 3.5 seconds of the start.
    ASSERT_TRUE(runUntil([&] { return layer->getCarrot() != nullptr; }, 2.5f));
    EXPECT_EQ(layer->getCarrot()->getPosition(), Vec2(440, 378));
    // The first carrot stays mature, so a learner may take as long as needed. The carrots from
    // step 5 on do not, and can wither.
    EXPECT_TRUE(layer->getCarrot()->isStayMature());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getFinger(), nullptr);

    runUntilStage(CarrotGrowthStageTypeMature);
    // Brackets the length of the glow: 2.4 seconds after the carrot matures the script is still at
    // step 3, and 0.2 seconds later at the latest it is at step 4, where touch and the finger hint
    // come on.
    runSeconds(2.4f);
    EXPECT_EQ(layer->getTeachingStep(), 3);
    EXPECT_EQ(upperText(), "长大的叶子会发光");
    ASSERT_TRUE(runUntilStep(4, 0.2f));
    EXPECT_TRUE(layer->isTouchEnabled());
    ASSERT_NE(layer->getFinger(), nullptr);
    EXPECT_EQ(layer->getFinger()->getPosition(), Vec2(500, 356));

    // The sounds so far are read and dropped, so that the check after the pull is about the pull's
    // own sound.
    soundCalls();
    pullCarrot();
    EXPECT_EQ(layer->getJudgments(), std::vector<std::string>{"right"});
    EXPECT_EQ(layer->getProgress(), 2u);
    EXPECT_EQ(layer->getCarrot(), nullptr);
    EXPECT_EQ(layer->getFinger(), nullptr);
    EXPECT_TRUE(played(soundCalls(), "mature_carrot_effect_"));
    // The texts follow the pull with a delay, so they are read about a second later, while
    // judgment and progress are checked at once.
    runSeconds(1.1f);
    EXPECT_EQ(upperText(), "你拔到了一株豆芽仔");
    EXPECT_TRUE(lowerText().empty());  // no word for the first pull
    ASSERT_TRUE(runUntilStep(5, 2.5f));
    ASSERT_NE(layer->getCarrot(), nullptr);
    EXPECT_FALSE(layer->getCarrot()->isStayMature());
}

TEST_F(BasicTeachingTest, EarlyAndLatePullsCostOnlyTime) {
    struct Case {
        CarrotGrowthStageType stage;
        float after;
        const char* judgment;
        const char* text;
        const char* sound;
    };
    // Each row gives the stage to wait for, the extra time before the pull, and the judgment, text
    // and sound that the pull must bring.
    const Case cases[] = {
        // Once it has popped up, while it still grows.
        {CarrotGrowthStageTypeSeedling, 0.5f, "early", "太早了！", "seedling_carrot_effect_"},
        {CarrotGrowthStageTypeWither, 0, "late", "太迟了！", "wither_carrot_effect_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judgment);
        startTeaching();
        ASSERT_TRUE(runUntilStep(4));
        // The first carrot has to be pulled well before anything can go wrong: it stays mature, so
        // early and late pulls are possible only from step 5 on.
        pullCarrot();
        ASSERT_TRUE(runUntilStep(5, 4));
        runUntilStage(c.stage);
        runSeconds(c.after);
        soundCalls();
        pullCarrot();
        EXPECT_EQ(layer->getJudgments().back(), c.judgment);
        // Progress stays at the 2 reached by the first good pull. A bad pull neither advances the
        // practice nor sets it back.
        EXPECT_EQ(layer->getProgress(), 2u);
        EXPECT_TRUE(played(soundCalls(), c.sound));
        // A fresh carrot when the picture of the pulled one has gone, 1.9 s later.
        runSeconds(1.85f);
        EXPECT_EQ(layer->getCarrot(), nullptr);
        EXPECT_EQ(lowerText(), c.text);
        // Together with the check at 1.85 seconds this pins the replacement to a tenth of a
        // second: no carrot at 1.85, a new seedling at 1.95.
        runSeconds(0.1f);
        ASSERT_NE(layer->getCarrot(), nullptr);
        EXPECT_FALSE(layer->getCarrot()->isPulled());
        EXPECT_EQ(layer->getCarrot()->getGrowthStage(), CarrotGrowthStageTypeSeedling);
        // The next row starts a scene of its own, so the director is reset after each one.
        resetDirector();
    }
}

TEST_F(BasicTeachingTest, PracticeCarrotLeftAloneIsReplacedWhenItDies) {
    startTeaching();
    ASSERT_TRUE(runUntilStep(4));
    pullCarrot();
    ASSERT_TRUE(runUntilStep(5, 4));
    runUntilStage(CarrotGrowthStageTypeWither);
    // Replaced in the frame it dies: never a frame without a carrot.
    ASSERT_TRUE(runUntil(
        [&] {
            // Also stops on a frame without a carrot. The assertion after the wait then fails,
            // which is how a gap between the dead carrot and the new one would be noticed.
            return !layer->getCarrot() ||
                   layer->getCarrot()->getGrowthStage() == CarrotGrowthStageTypeSeedling;
        },
        3));
    ASSERT_NE(layer->getCarrot(), nullptr);
    EXPECT_EQ(layer->getCarrot()->getGrowthStage(), CarrotGrowthStageTypeSeedling);
    EXPECT_EQ(layer->getProgress(), 2u);
    // The one judgment is that of the first pull: a carrot left to die is not judged, and progress
    // stays the same too.
    EXPECT_EQ(layer->getJudgments().size(), 1u);
}

TEST_F(BasicTeachingTest, FiveGoodPullsLineUpAndEndThePractice) {
    startTeaching();
    practise();
    EXPECT_EQ(layer->getProgress(), GameTeachingLayer::kPracticeDone);
    EXPECT_EQ(layer->getJudgments(), std::vector<std::string>(5, "right"));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getCarrot(), nullptr);  // no new carrot after the fifth
    EXPECT_EQ(lowerText(), "非常好！！");

    // The pulled carrots are picked out by their z-order of 20 and compared in child order, so
    // they must stand from left to right in the order the layer holds them. The slots are 102
    // apart, except for the 104 between the third and the fourth.
    std::vector<float> slots;
    for (Node* child : layer->getCarrotLayer()->getChildren()) {
        if (child->getZOrder() == 20) slots.push_back(child->getPositionX());
    }
    EXPECT_EQ(slots, (std::vector<float>{117, 219, 321, 425, 527}));
    // Covers each child of the carrot layer, whatever its z-order, so nothing may be left behind
    // on the ground.
    for (Node* child : layer->getCarrotLayer()->getChildren()) {
        EXPECT_FLOAT_EQ(child->getPositionY(), 837);
    }
}

TEST_F(BasicTeachingTest, SpecialCarrotsAreExplainedThenTheTutorialGoesHome) {
    startTeaching();
    practise();
    ASSERT_TRUE(runUntilStep(7, 11));
    EXPECT_EQ(layer->getProgress(), GameTeachingLayer::kTimeCarrotLesson);
    // Carrot type "5" gives the time lesson and type "4", further down, the power lesson. Each
    // plays its own effect when pulled.
    EXPECT_EQ(layer->getCarrot()->getCarrotSeedlingTypeID()->getString(), "5");
    ASSERT_TRUE(runUntilStep(8, 3));
    soundCalls();
    pullCarrot();
    // Kept in a variable because two checks look at the same calls: the special effect must come
    // on top of the usual sound of a mature pull.
    std::vector<std::string> calls = soundCalls();
    EXPECT_TRUE(played(calls, "time_carrot_effect.mp3"));
    EXPECT_TRUE(played(calls, "mature_carrot_effect_"));
    ASSERT_TRUE(runUntilStep(9, 2));

    ASSERT_TRUE(runUntilStep(10, 11));
    EXPECT_EQ(layer->getCarrot()->getCarrotSeedlingTypeID()->getString(), "4");
    ASSERT_TRUE(runUntilStep(11, 3));
    pullCarrot();
    EXPECT_TRUE(played(soundCalls(), "power_carrot_effect.mp3"));
    ASSERT_TRUE(runUntilStep(12, 2));
    // The tutorial does not count as finished until step 13. At step 12, with the last pull done,
    // the record is still unset.
    EXPECT_FALSE(record()->isBasicTeachingFinished());
    ASSERT_TRUE(runUntilStep(13, 12));
    EXPECT_EQ(layer->getJudgments().back(), "luckyStar");
    EXPECT_TRUE(record()->isBasicTeachingFinished());
    // The flag must reach the stored defaults as well as the record in memory. The fallback is
    // false, so a missing key fails.
    EXPECT_TRUE(UserDefault::getInstance().getBoolForKey("gameUserDefaultBasicTeachingKey", false));
    EXPECT_EQ(sceneAfterChange()->getTag(), kHomeTag);
}

TEST_F(BasicTeachingTest, WithTheFlagButtonsHideAndTheEndLeadsIntoPlay) {
    startTeaching(true);
    EXPECT_FALSE(layer->getExitButton()->isVisible());
    // Covers the whole tutorial in one run: the helper pulls the special carrots in the same way
    // as those of the practice.
    ASSERT_TRUE(playUntilStep(13));
    EXPECT_TRUE(record()->isBasicTeachingFinished());
    EXPECT_EQ(sceneAfterChange()->getTag(), kPlayTag);
}

// Leaving early by a button records nothing and keeps the flag; only the first change counts.
TEST_F(BasicTeachingTest, ExitAndSwitchLeaveAtAnyStep) {
    struct Case {
        int step;
        int button;  // -1 exit, 0 item tutorial, 1 time tutorial
        const char* scene;
    };
    const Case cases[] = {
        {2, -1, ""}, {4, 0, "GameItemTeachingScene"}, {5, 1, "GameTimeTeachingScene"},
        {6, -1, ""}, {9, 0, "GameItemTeachingScene"}, {12, 1, "GameTimeTeachingScene"},
    };
    // Rank 20 is above both limits, so each row finds its button visible.
    setRank(20);
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        startTeaching();
        ASSERT_TRUE(playUntilStep(c.step));
        MenuItem* button = c.button < 0 ? layer->getExitButton() : layer->getSwitchButton(c.button);
        soundCalls();
        // The button's own origin is turned into world coordinates, so the tap lands on it
        // wherever the layout puts it.
        tap(button->convertToWorldSpaceAR(Vec2()));
        EXPECT_TRUE(played(soundCalls(),
                           c.button < 0 ? "close_pause_button_effect.mp3" : "button_effect.mp3"));
        EXPECT_TRUE(isChangingScene());
        Scene* next = sceneAfterChange();
        if (c.button < 0) {
            EXPECT_EQ(next->getTag(), kHomeTag);
        } else {
            EXPECT_STREQ(next->className(), c.scene);
            // Must hold before the first child is read below.
            ASSERT_EQ(next->getChildrenCount(), 1u);
            // The cast goes to the frame layer that the tutorials share, so one check of the flag
            // serves both targets.
            auto* frame = dynamic_cast<GameTeachingFrameLayer*>(next->getChildren()[0]);
            ASSERT_NE(frame, nullptr);
            EXPECT_FALSE(frame->isPlayAfterwards());
        }
        EXPECT_FALSE(record()->isBasicTeachingFinished());
        resetDirector();
    }
}

// The end comes due while the mask of an exit closes: the exit stands and nothing is recorded.
TEST_F(BasicTeachingTest, AnExitJustBeforeTheEndRecordsNothing) {
    startTeaching();
    ASSERT_TRUE(playUntilStep(12));
    // Leaves the script just short of its end, so that step 13 falls into the 0.6 seconds that run
    // after the tap.
    runSeconds(10.5f);
    tap(layer->getExitButton()->convertToWorldSpaceAR(Vec2()));
    ASSERT_TRUE(isChangingScene());
    runSeconds(0.6f);
    // Shows that the script did reach its end during the scene change. Without this, the unset
    // record could simply mean that the end had not come yet.
    EXPECT_EQ(layer->getTeachingStep(), 13);
    EXPECT_FALSE(record()->isBasicTeachingFinished());
    EXPECT_EQ(sceneAfterChange()->getTag(), kHomeTag);
}

TEST_F(BasicTeachingTest, NoHomeScreenIsLoggedAndTheTutorialStays) {
    // Set before the start, so the exit finds a factory that makes no scene.
    GameSceneFlow::setHomeSceneFactory([] { return nullptr; });
    startTeaching();
    pieces_test::LogCapture log;
    tap(layer->getExitButton()->convertToWorldSpaceAR(Vec2()));
    EXPECT_TRUE(log.contains("the home screen is not available"));
    EXPECT_FALSE(isChangingScene());
    // The first carrot comes within 3.5 seconds of the start, so 4 seconds are enough to see that
    // the script was not stopped by the failed exit.
    runSeconds(4);
    EXPECT_NE(layer->getCarrot(), nullptr);  // the script goes on
}

// The key moments as a player sees them: the first carrot glowing under the finger hint, and
// the five good pulls lined up along the top.
TEST_F(BasicTeachingTest, KeyStepsLookAsStored) {
    setRank(20);  // both switch buttons show
    startTeaching();
    ASSERT_TRUE(runUntilStep(4));
    // A fixed time into the step, so that whatever moves is at the same point as in the stored
    // picture.
    runSeconds(0.8f);
    EXPECT_TRUE(matchesScreen("teaching_basic_first_pull"));
    ASSERT_TRUE(playUntilStep(6));
    runSeconds(1.5f);
    EXPECT_TRUE(matchesScreen("teaching_basic_practice_done"));
}

}  // namespace

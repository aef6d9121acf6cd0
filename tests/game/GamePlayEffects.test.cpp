#include <string>
#include <vector>

#include "GamePlayCountDownLayer.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayStarEffect.h"
#include "PlayLayersTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelBMFont.h"

using namespace engine;
using play_layers_test::PlayLayersTest;
using play_layers_test::showsImage;
using play_layers_test::TouchCounter;

namespace {

// Keeps the reports in order of arrival. With a watched node set, it also samples that node's
// child count inside the callback, which shows whether the pictures were already removed when the
// report was made. A childrenAtStart of -1 means no sample was taken.
class Recorder : public GamePlayCountDownDelegate {
public:
    void onStart() override {
        calls.push_back("onStart");
        if (watched) childrenAtStart = static_cast<int>(watched->getChildrenCount());
    }
    void onTimeOut() override { calls.push_back("onTimeOut"); }
    std::vector<std::string> calls;
    Node* watched = nullptr;
    int childrenAtStart = -1;
};

class CountDownTest : public PlayLayersTest {
protected:
    void SetUp() override {
        PlayLayersTest::SetUp();
        Layer* root = Layer::create();
        field = TouchCounter::create();
        root->addChild(field);
        // The countdown sits at order 202, above the field, so the field's touch count tells
        // whether a touch got past the countdown layer.
        countDown = GamePlayCountDownLayer::layer();
        root->addChild(countDown, 202);
        runWith(root);
        // Drops whatever was played while the scene was starting, so the tests see only countdown
        // sounds.
        takeSounds();
    }
    // Steps frame by frame until the recorder hears something; the frames it took.
    int framesUntilReport(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            runFrames(1);
            if (!recorder.calls.empty()) return frame;
        }
        return -1;
    }
    GamePlayCountDownLayer* countDown = nullptr;
    TouchCounter* field = nullptr;
    Recorder recorder;
};

TEST_F(CountDownTest, StartArrivesFourSecondsLaterRightAfterTheStartPictureGoes) {
    countDown->setDelegate(&recorder);
    recorder.watched = countDown;
    countDown->startCountDownAnimated();
    EXPECT_EQ(countDown->getChildrenCount(), 4u);
    runSeconds(2.5f);
    EXPECT_EQ(takeEffectFiles(),
              (std::vector<std::string>{"play_start_count_3.mp3", "play_start_count_2.mp3",
                                        "play_start_count_1.mp3"}));
    ASSERT_EQ(countDown->getChildrenCount(), 2u);
    EXPECT_TRUE(showsImage(countDown->getChildren()[0], "effect_countdown_1.png"));
    EXPECT_TRUE(showsImage(countDown->getChildren()[1], "effect_countdown_start.png"));

    EXPECT_EQ(framesUntilReport(120), pieces_test::framesIn(1.5f));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onStart"});
    EXPECT_EQ(recorder.childrenAtStart, 0);
    EXPECT_EQ(takeEffectFiles(), std::vector<std::string>{"play_start_count_start.mp3"});
}

TEST_F(CountDownTest, WithoutDelegateItRunsToItsEndAndCallsNothing) {
    // No delegate is set here, so both animations must run through their reporting step with a
    // null delegate.
    countDown->startCountDownAnimated();
    runSeconds(5);
    EXPECT_EQ(countDown->getChildrenCount(), 0u);
    EXPECT_EQ(takeEffectFiles().size(), 4u);
    countDown->startTimeOutAnimated();
    runSeconds(2);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CountDownTest, TimeOutArrivesAfterOneSecondAndTheScreenTakesNoMoreTouches) {
    countDown->setDelegate(&recorder);
    pieces_test::tapAt(Vec2(320, 300));
    EXPECT_EQ(field->touches, 1);
    countDown->startTimeOutAnimated();
    EXPECT_EQ(framesUntilReport(120), 60);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onTimeOut"});
    ASSERT_GE(countDown->getChildrenCount(), 1u);
    EXPECT_EQ(countDown->getChildren()[0]->getPosition(), Vec2(320, 598));
    for (Vec2 where : {Vec2(320, 300), Vec2(5, 5), Vec2(635, 1130)}) pieces_test::tapAt(where);
    EXPECT_EQ(field->touches, 1);
}

// Runs the effect layer as the whole scene, so its child count is exactly the number of effects
// still alive.
class EffectTest : public PlayLayersTest {
protected:
    void SetUp() override {
        PlayLayersTest::SetUp();
        effects = GamePlayEffectLayer::layer();
        runWith(effects);
    }
    GamePlayEffectLayer* effects = nullptr;
};

TEST_F(EffectTest, FloatingEffectsRiseTwentyPointsAndGoAfterOneSecond) {
    effects->playComboEffect(12, 300, 400);
    effects->playAddTimeEffect(100, 200);
    effects->playComboBreakEffect(500, 700);
    ASSERT_EQ(effects->getChildrenCount(), 3u);
    auto* label = dynamic_cast<LabelBMFont*>(effects->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "C 12");
    EXPECT_EQ(label->getFntFile(), "combofont.fnt");
    EXPECT_TRUE(showsImage(effects->getChildren()[1], "effect_3sec.png"));
    EXPECT_TRUE(showsImage(effects->getChildren()[2], "effect_combo_break.png"));
    for (Node* effect : effects->getChildren()) {
        EXPECT_EQ(effect->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    runSeconds(0.5f);
    // Halfway through the second the rise is half done: 200 + 20 / 2 = 210. The opacity has
    // likewise fallen from 255 to about 128, and the tolerances absorb frame rounding.
    EXPECT_NEAR(effects->getChildren()[1]->getPositionY(), 210, 0.5f);
    EXPECT_NEAR(effects->getChildren()[1]->getOpacity(), 128, 5);
    runSeconds(0.5f);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
}

TEST_F(EffectTest, DiamondEffectOnlyForItsThreeAmounts) {
    // The refused amounts include zero and direct neighbours of accepted ones, such as 11 beside
    // 10 and 687 and 689 beside 688, so a range check in place of exact matches would fail.
    for (unsigned amount : {0u, 1u, 7u, 11u, 687u, 689u}) {
        effects->playAddDiamondEffect(amount, 100, 100, 300, 900);
    }
    EXPECT_EQ(effects->getChildrenCount(), 0u);
    for (unsigned amount : {5u, 10u, 688u}) {
        effects->playAddDiamondEffect(amount, 100, 100, 300, 900);
        // The newest effect is the last child, since the earlier ones are still on the layer when
        // the next is added.
        Node* effect = effects->getChildren().back();
        EXPECT_TRUE(showsImage(effect, "effect_" + std::to_string(amount) + "diamond.png"));
        EXPECT_EQ(effect->getPosition(), Vec2(100, 100));
    }
    runSeconds(0.2f);
    // After 0.2 seconds the picture is still fully opaque. At about 0.58 seconds it is close to
    // its target height of 900, and two frames later it is gone, so the whole flight takes about
    // 0.6 seconds.
    EXPECT_EQ(effects->getChildren()[0]->getOpacity(), 255);
    runSeconds(0.38f);
    ASSERT_EQ(effects->getChildrenCount(), 3u);
    EXPECT_NEAR(effects->getChildren()[2]->getPositionY(), 900, 30);
    runFrames(2);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
}

TEST_F(EffectTest, StarBurstsOfEachTypeUseTheirOwnFramesAndOnlyTypeZeroSpins) {
    struct Case {
        StarEffectType type;
        const char* prefix;
        int frameCount;
        bool spins;
    };
    for (Case c : {Case{StarEffectTypeStar2, "effect_star2_", 5, false},
                   Case{StarEffectTypeStar, "effect_star_", 6, true}}) {
        SCOPED_TRACE(c.prefix);
        // A fixed seed makes the random star paths repeat from run to run.
        RandomSource::getInstance().setSeed(7);
        effects->playStarEffect(c.type, 320, 500, 1.5f);
        ASSERT_EQ(effects->getChildrenCount(), 1u);
        auto* burst = dynamic_cast<GamePlayStarEffect*>(effects->getChildren()[0]);
        ASSERT_NE(burst, nullptr);
        EXPECT_FLOAT_EQ(burst->getScale(), 1.5f);
        EXPECT_EQ(burst->getPosition(), Vec2(320, 500));
        ASSERT_EQ(burst->getChildrenCount(), 5u);
        bool rotated = false;
        for (int frame = 0; frame < 14; ++frame) {
            for (Node* star : burst->getChildren()) {
                bool known = false;
                for (int i = 1; i <= c.frameCount; ++i) {
                    // A star may show whichever frame of its own type's set, but a picture from
                    // the other type's set fails the check.
                    known = known || showsImage(star, c.prefix + std::to_string(i) + ".png");
                }
                EXPECT_TRUE(known);
                EXPECT_FLOAT_EQ(star->getScale(), 0.4f);
                float x = star->getPositionX();
                // A star is either still on the centre line or moving outwards by at least 50
                // points over 15 frames, and always stays within 100. At frame 7 the lower bound
                // is 50 * 7 / 15, about 23.3, on either side.
                EXPECT_TRUE(x == 0 || (x > -100 && x <= -50 * frame / 15.0f) ||
                            (x >= 50 * frame / 15.0f && x < 100))
                    << x;
                // Collected over the whole burst, because a spinning star can still have rotation
                // 0 on its first frame.
                rotated = rotated || star->getRotation() != 0;
            }
            runFrames(1);
        }
        EXPECT_EQ(rotated, c.spins);
        // Fourteen frames have run in the loop, so this is the fifteenth, on which the burst
        // removes itself along with its stars.
        runFrames(1);
        EXPECT_EQ(effects->getChildrenCount(), 0u);
    }
}

TEST_F(EffectTest, AnUnknownStarTypeLogsAndTheBurstStillGoes) {
    pieces_test::LogCapture log;
    // The cast makes a value outside the two known types. The burst is still added, without stars,
    // and must time out like a normal one so that it does not stay on the layer.
    effects->playStarEffect(static_cast<StarEffectType>(2), 100, 100);
    EXPECT_TRUE(log.contains("star effect: no star frames for type 2"));
    EXPECT_EQ(effects->getChildren()[0]->getChildrenCount(), 0u);
    runSeconds(0.3f);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
}

TEST_F(EffectTest, PausingHoldsEveryEffectUntilResume) {
    effects->playAddTimeEffect(100, 200);
    effects->playStarEffect(StarEffectTypeStar, 300, 300);
    runFrames(3);
    effects->pauseSchedulerAndActions();
    // Pausing twice and resuming once checks that pauses are not counted: a single resume has to
    // set everything moving again.
    effects->pauseSchedulerAndActions();
    float y = effects->getChildren()[0]->getPositionY();
    runSeconds(2);
    ASSERT_EQ(effects->getChildrenCount(), 2u);
    // Exact equality is intended, since a paused effect must not move at all, even though two
    // seconds is longer than its whole life.
    EXPECT_EQ(effects->getChildren()[0]->getPositionY(), y);
    effects->resumeSchedulerAndActions();
    runSeconds(1);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
}

}  // namespace

/*
 * Checks how the round's time bar turns a percentage into positions and how its refill animation
 * steps, pauses and ends. The fixture puts the bar into a running scene and runs one frame, so
 * that its actions and timed steps advance with the frames each test asks for. Most checks read
 * the percentage and the pointer holder's X, which move in opposite directions: a fuller bar has
 * its pointer further left.
 */
#include <cmath>
#include <vector>

#include "GamePlayTimeProgressBar.h"
#include "PiecesTestSupport.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

using namespace engine;
using pieces_test::SceneTest;

namespace {

class TimeBarTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Scene* scene = Scene::create();
        bar = GamePlayTimeProgressBar::layer();
        ASSERT_NE(bar, nullptr);
        scene->addChild(bar);
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    GamePlayTimeProgressBar* bar = nullptr;
};

TEST_F(TimeBarTest, PointerStandsAtTheLeftEdgeOfTheGreenPart) {
    EXPECT_EQ(bar->getPointerHolder()->getPositionX(), 0.0f);
    EXPECT_EQ(bar->getPointerHolder()->getPositionY(), 22.0f);
    struct Case {
        float percentage, x;
    };
    // X is (100 − percentage) × 2.6, so 75 gives 25 × 2.6 = 65. The add-time bar follows 5 points
    // to the right.
    for (Case c : {Case{50, 130}, Case{0, 260}, Case{100, 0}, Case{75, 65}}) {
        bar->setProgressPercentage(c.percentage);
        EXPECT_FLOAT_EQ(bar->getProgressPercentage(), c.percentage);
        EXPECT_FLOAT_EQ(bar->getPointerHolder()->getPositionX(), c.x) << c.percentage;
        EXPECT_FLOAT_EQ(bar->getAddTimeBar()->getPositionX(), c.x + 5) << c.percentage;
        EXPECT_EQ(bar->getPointerHolder()->getPositionY(), 22.0f);
    }
}

TEST_F(TimeBarTest, PlacesTheBarCentreBelowTheGivenTop) {
    bar->setProgressPosition(Point(320, 1000));
    EXPECT_EQ(bar->getProgress()->getPosition(), Vec2(320, 1000));
    // The two overloads differ: the one taking a Point sets the position as given, while this one
    // lowers it by half the frame's height.
    bar->setProgressPosition(320.0f, 1000.0f);
    float half = bar->getFrame()->getContentSize().height * 0.5f;
    EXPECT_EQ(bar->getProgress()->getPosition(), Vec2(320, 1000 - half));
}

TEST_F(TimeBarTest, RefillMovesInFiftyEqualStepsAndEndsExactlyOnTarget) {
    bar->setProgressPercentage(40);
    bar->startAddTimeAnimated(70);
    EXPECT_TRUE(bar->isInAddTimeAnimated());
    EXPECT_FALSE(bar->getPointer()->isVisible());
    EXPECT_TRUE(bar->getAddTimePointer()->isVisible());
    EXPECT_TRUE(bar->getAddTimeBar()->isVisible());

    std::vector<float> seen;
    // Fifty steps of 0.01 s take about 30 frames; the limit of 120 makes a refill that never ends
    // fail instead of looping for ever.
    for (int frame = 0; frame < 120 && bar->isInAddTimeAnimated(); ++frame) {
        runFrames(1);
        float p = bar->getProgressPercentage();
        if (seen.empty() || p != seen.back()) seen.push_back(p);
    }
    EXPECT_FALSE(bar->isInAddTimeAnimated());
    ASSERT_GE(seen.size(), 2u);
    // One step is (70 − 40) / 50 = 0.6, so the first value seen is 40.6. That step has no earlier
    // value to compare with, so the count below starts at 1.
    EXPECT_NEAR(seen.front(), 40.6f, 1e-4f);
    // A frame may run more than one 0.01 s step; each change is a whole number of steps.
    int steps = 1;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        float delta = seen[i] - seen[i - 1];
        // Rounding finds how many steps one frame ran: a change of 1.2 is two steps, even with
        // small float errors.
        int whole = static_cast<int>(std::lround(delta / 0.6f));
        EXPECT_GE(whole, 1) << "change " << i;
        EXPECT_NEAR(delta, whole * 0.6f, 2e-3f) << "change " << i;
        steps += whole;
    }
    EXPECT_EQ(steps, 50);
    // Compared exactly, since fifty added steps could drift slightly; the refill must end on the
    // target itself.
    EXPECT_EQ(bar->getProgressPercentage(), 70.0f);
    EXPECT_FLOAT_EQ(bar->getPointerHolder()->getPositionX(), 78.0f);
    EXPECT_TRUE(bar->getPointer()->isVisible());
    EXPECT_FALSE(bar->getAddTimePointer()->isVisible());
    EXPECT_FALSE(bar->getAddTimeBar()->isVisible());
    EXPECT_EQ(bar->getAddTimePointer()->numberOfRunningActions(), 0u);
}

TEST_F(TimeBarTest, APauseFreezesTheRefillAndTheResumeFinishesIt) {
    bar->setProgressPercentage(40);
    bar->startAddTimeAnimated(70);
    // Ten frames are about 0.17 s of the 0.5 s refill, so the pause falls in its middle.
    runFrames(10);
    float frozen = bar->getProgressPercentage();
    EXPECT_GT(frozen, 40.0f);
    EXPECT_LT(frozen, 70.0f);

    bar->pauseSchedulerAndActions();
    runSeconds(3);
    EXPECT_EQ(bar->getProgressPercentage(), frozen);
    EXPECT_TRUE(bar->isInAddTimeAnimated());

    bar->resumeSchedulerAndActions();
    runSeconds(1.5f);
    EXPECT_FALSE(bar->isInAddTimeAnimated());
    EXPECT_EQ(bar->getProgressPercentage(), 70.0f);
}

TEST_F(TimeBarTest, PausingTheBarStopsThePointersBob) {
    bar->startAnimated();
    runFrames(5);
    Vec2 position = bar->getPointer()->getPosition();
    float scaleY = bar->getPointer()->getScaleY();
    // The pause is called on the bar alone and has to reach the pointer, which runs its own
    // actions.
    bar->pauseSchedulerAndActions();
    runFrames(20);
    EXPECT_EQ(bar->getPointer()->getPosition(), position);
    EXPECT_EQ(bar->getPointer()->getScaleY(), scaleY);
    bar->resumeSchedulerAndActions();
    runFrames(5);
    EXPECT_NE(bar->getPointer()->getScaleY(), scaleY);
}

TEST_F(TimeBarTest, RefillStepsWithoutAValueUseTheDefaultStep) {
    bar->setProgressPercentage(10);
    bar->addTimeAnimated(nullptr);
    // With no value passed, one step adds about 0.1667; ending without a value leaves the
    // percentage where it is.
    EXPECT_NEAR(bar->getProgressPercentage(), 10.166667f, 1e-4f);
    bar->addTimeAnimatedEnd(nullptr);
    EXPECT_NEAR(bar->getProgressPercentage(), 10.166667f, 1e-4f);
    EXPECT_FALSE(bar->isInAddTimeAnimated());
}

}  // namespace

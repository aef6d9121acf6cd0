#include "GameLotteryLayer.h"

#include <array>
#include <map>
#include <string>

#include "ResultsTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/RandomSource.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

// Spin buttons: wheel 0's lies over (0, 543) … (368, 829), wheel 1's over (0, 0) … (366, 409).
const Vec2 kSpin[2] = {Vec2(100, 650), Vec2(100, 200)};

class Canceller : public Object {
public:
    void onCancel(Object* sender) {
        ++count;
        from = sender;
    }
    int count = 0;
    // Kept only to compare identity with the popup; it holds no reference.
    Object* from = nullptr;
};

class LotteryTest : public results_test::ResultsTest {
protected:
    // The half second lets the popup finish opening before a test taps its buttons.
    GameLotteryLayer* open() {
        Director::getInstance()->runWithScene(Scene::create());
        runFrames(1);
        GameLotteryLayer* wheel = GameLotteryLayer::layer(true);
        wheel->show();
        runSeconds(0.5f);
        return wheel;
    }
    // Frames until `wheel` stops spinning, at most 30 s.
    void runUntilStopped(GameLotteryLayer* popup, int wheel) {
        // 1800 frames are 30 s at 60 frames per second. The limit turns a wheel that never stops
        // into a failure instead of an endless loop.
        for (int i = 0;
             i < 1800 && popup->getWheelState(wheel) == GameLotteryLayer::WheelState::Spinning; ++i)
            runFrames(1);
        // A failed ASSERT leaves only this helper, and the calling test carries on after it.
        ASSERT_NE(popup->getWheelState(wheel), GameLotteryLayer::WheelState::Spinning);
    }
    // A snapshot of both item counts, for comparing before and after.
    std::map<std::string, unsigned> items() {
        return {{"1005", record()->itemCount("1005")}, {"2001", record()->itemCount("2001")}};
    }
};

TEST(LotteryDraw, ADrawFallsOnTheSlotWhoseWeightItReachesInclusively) {
    struct Case {
        int wheel;
        double a;
        int slot;
    };
    // The bounds are running sums of the weights, each belonging to the lower slot: on wheel 0 a
    // draw of 10 is still slot 0 and 10.0001 is slot 1. On wheel 1 the draw passes from slot 2 at
    // 45 straight to slot 4 at 45.0001, because slot 3 has weight 0.
    const Case cases[] = {
        {0, 0, 0},     {0, 10, 0}, {0, 10.0001, 1}, {0, 20, 1},      {0, 40, 2},
        {0, 99.99, 7}, {1, 20, 0}, {1, 45, 2},      {1, 45.0001, 4}, {1, 99.99, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameLotteryLayer::slotForDraw(c.wheel, c.a), c.slot) << c.wheel << " " << c.a;
}

// Over 200,000 seeded draws per wheel the slot counts fit the weights (chi-square at
// p > 0.001), and the weight-0 slot 11 (wheel 1, slot 3) never comes up.
TEST(LotteryDraw, SlotsComeUpAsOftenAsTheirWeightsSay) {
    constexpr int kDraws = 200000;
    // Upper 0.1 % points of chi-square for 7 and 6 degrees of freedom.
    const double critical[2] = {24.322, 22.458};
    // With a fixed seed the draws repeat, so the statistical check gives the same result on each
    // run.
    RandomSource::getInstance().setSeed(2024);
    for (int wheel = 0; wheel < 2; ++wheel) {
        SCOPED_TRACE(wheel);
        std::array<int, 8> counts{};
        for (int i = 0; i < kDraws; ++i) ++counts[GameLotteryLayer::randIndex(wheel)];
        double chi = 0;
        for (int k = 0; k < 8; ++k) {
            const int weight = ItemsRand[wheel * 8 + k];
            // A slot without weight expects no draws. It must be skipped, or the division by the
            // expected count below would divide by zero.
            if (weight == 0) {
                EXPECT_EQ(counts[k], 0) << "slot " << wheel * 8 + k;
                continue;
            }
            // Weights are percentages: a weight of 10 expects 20,000 of the 200,000 draws, a
            // weight of 20 expects 40,000.
            const double expected = kDraws * weight / 100.0;
            chi += (counts[k] - expected) * (counts[k] - expected) / expected;
        }
        EXPECT_LT(chi, critical[wheel]);
        if (wheel == 0) {
            // Slots 2 and 6 (20 %) twice as often as each 10 % slot.
            EXPECT_NEAR(counts[2] / static_cast<double>(counts[0]), 2.0, 0.1);
            EXPECT_NEAR(counts[6] / static_cast<double>(counts[7]), 2.0, 0.1);
        }
    }
}

TEST_F(LotteryTest, EachSlotGrantsItsPrizeCappedAt99) {
    struct Case {
        int slot;
        unsigned start1005, start2001;
        unsigned end1005, end2001;
    };
    // Slots here run from 0 to 15 across both wheels. Slot 6 gives five of each item, so 97 + 5
    // stops at 99 while 90 + 5 reaches 95. Slots 10, 11 and 15 leave both counts alone.
    const Case cases[] = {
        {0, 0, 0, 0, 1},     {1, 0, 0, 3, 0},   {6, 0, 0, 5, 5},
        {6, 97, 90, 99, 95}, {8, 0, 95, 0, 99}, {10, 4, 4, 4, 4},
        {11, 4, 4, 4, 4},    {15, 4, 4, 4, 4},  {13, 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        record()->setItemCount("1005", c.start1005);
        record()->setItemCount("2001", c.start2001);
        const LotteryItemInfo& info = LotteryItemsInfo[c.slot];
        // The reward is granted directly from the table row, without a spin.
        LotteryItem::create(info.type, info.itemSelector, info.count)->reward();
        EXPECT_EQ(record()->itemCount("1005"), c.end1005);
        EXPECT_EQ(record()->itemCount("2001"), c.end2001);
    }
}

TEST_F(LotteryTest, ASpinSpeedsUpSlowsDownAndStopsOnTheDrawnSlotThenGrantsIt) {
    GameLotteryLayer* popup = open();
    for (int wheel = 0; wheel < 2; ++wheel) {
        SCOPED_TRACE(wheel);
        // Cleared for each wheel, so that the first wheel's prize is not counted with the
        // second's.
        record()->setItemCount("1005", 0);
        record()->setItemCount("2001", 0);
        pieces_test::tapAt(kSpin[wheel]);
        ASSERT_EQ(popup->getWheelState(wheel), GameLotteryLayer::WheelState::Spinning);
        // Read right after the tap, since the spin has to end on the slot chosen at its start.
        const int target = popup->getTarget(wheel);
        int steps = 0;
        int last = popup->getHighlightIndex(wheel);
        float slowest = 0;
        for (int i = 0;
             i < 1800 && popup->getWheelState(wheel) == GameLotteryLayer::WheelState::Spinning;
             ++i) {
            runFrames(1);
            // The highlight is looked at once per frame, and each change of index counts as one
            // step.
            if (popup->getHighlightIndex(wheel) != last) {
                ++steps;
                last = popup->getHighlightIndex(wheel);
                // Overwritten at each step, so at the end it holds the interval seen at the last
                // one, when the wheel is turning slowest.
                slowest = popup->getStepInterval(wheel);
            }
        }
        ASSERT_EQ(popup->getWheelState(wheel), GameLotteryLayer::WheelState::Blinking);
        // At least 28 steps, more than three full rounds of eight slots.
        EXPECT_GE(steps, 17 + 11);
        EXPECT_GT(slowest, GameLotteryLayer::kStopInterval);
        EXPECT_EQ(popup->getLastSlot(wheel), target);
        EXPECT_EQ(popup->getHighlightIndex(wheel), target);
        EXPECT_EQ(popup->getHighlight(wheel)->getPosition(), ItemsPosition[wheel * 8 + target]);
        const LotteryItemInfo& info = LotteryItemsInfo[wheel * 8 + target];
        const unsigned count = static_cast<unsigned>(info.count);
        // Selector 0 stands for "2001", 1 for "1005" and 2 for both. A type other than 1 changes
        // neither count.
        const bool add2001 = info.type == 1 && (info.itemSelector == 0 || info.itemSelector == 2);
        const bool add1005 = info.type == 1 && (info.itemSelector == 1 || info.itemSelector == 2);
        // Checked while the wheel still blinks, so the prize has to be granted at the stop and not
        // when the blinking ends.
        EXPECT_EQ(record()->itemCount("2001"), add2001 ? count : 0u);
        EXPECT_EQ(record()->itemCount("1005"), add1005 ? count : 0u);
        // Long enough for the blinking to finish, after which the highlight must be left visible.
        runSeconds(1.6f);
        EXPECT_EQ(popup->getWheelState(wheel), GameLotteryLayer::WheelState::Idle);
        EXPECT_TRUE(popup->getHighlight(wheel)->isVisible());
    }
}

TEST_F(LotteryTest, ASpinningWheelIgnoresItsButtonWhileTheOtherWheelStillSpins) {
    GameLotteryLayer* popup = open();
    pieces_test::tapAt(kSpin[0]);
    // Some way into the spin, so that a restart would show in the highlight index or the step
    // interval.
    runSeconds(0.6f);
    const int target = popup->getTarget(0);
    const int index = popup->getHighlightIndex(0);
    const float interval = popup->getStepInterval(0);
    pieces_test::tapAt(kSpin[0]);
    popup->menuLottery0(nullptr);  // even called directly
    EXPECT_EQ(popup->getTarget(0), target);
    EXPECT_EQ(popup->getHighlightIndex(0), index);
    EXPECT_FLOAT_EQ(popup->getStepInterval(0), interval);
    pieces_test::tapAt(kSpin[1]);
    EXPECT_EQ(popup->getWheelState(1), GameLotteryLayer::WheelState::Spinning);
    runUntilStopped(popup, 0);
    runUntilStopped(popup, 1);
    // The ignored taps must not have changed where the first spin lands.
    EXPECT_EQ(popup->getLastSlot(0), target);
}

TEST_F(LotteryTest, ASpinDuringTheBlinkStartsCleanlyAndIsNotResetByTheBlinksEnd) {
    GameLotteryLayer* popup = open();
    popup->menuLottery0(nullptr);
    runUntilStopped(popup, 0);
    ASSERT_EQ(popup->getWheelState(0), GameLotteryLayer::WheelState::Blinking);
    // Only a spinning wheel refuses its button; a blinking one starts a new spin at once.
    pieces_test::tapAt(kSpin[0]);
    ASSERT_EQ(popup->getWheelState(0), GameLotteryLayer::WheelState::Spinning);
    const int target = popup->getTarget(0);
    runSeconds(2);  // past where the first spin's blink would have ended
    EXPECT_EQ(popup->getTarget(0), target);
    // A reset by the old blink would put the interval back to its first value. Being more than 0.1
    // below that shows that the new spin has gone on speeding up.
    EXPECT_LT(popup->getStepInterval(0), GameLotteryLayer::kFirstStepInterval - 0.1f);
    // The new spin may start in a dark phase of the blink, so it has to show the highlight again.
    EXPECT_TRUE(popup->getHighlight(0)->isVisible());
}

TEST_F(LotteryTest, ClosingDuringASpinGrantsNothingAndCallsTheCancelEventOnce) {
    // Captures from before the popup opens; each line logged during the test is reported as a
    // failure at the end.
    pieces_test::LogCapture log;
    GameLotteryLayer* popup = open();
    Ref<Canceller> canceller(new Canceller());
    // Gives up the reference from new, leaving the Ref as the owner until the test ends.
    canceller->release();
    popup->setCancelEvent(canceller, callfuncO_selector(Canceller::onCancel));
    const auto before = items();
    pieces_test::tapAt(kSpin[0]);
    pieces_test::tapAt(kSpin[1]);
    runSeconds(1);
    pieces_test::tapAt(Vec2(630, 1010));  // the close button
    EXPECT_EQ(canceller->count, 1);
    EXPECT_EQ(canceller->from, popup);
    // Leaves time for a leftover spin step or a late grant to appear after the popup has gone.
    runSeconds(15);
    EXPECT_EQ(items(), before);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
}

TEST_F(LotteryTest, TheModalFlagPutsADimmedLayerUnderThePopup) {
    GameLotteryLayer* modal = GameLotteryLayer::layer(true);
    GameLotteryLayer* plain = GameLotteryLayer::layer(false);
    // The dimmed layer has to be the very first child, while the plain popup may not have one at
    // any position.
    EXPECT_STREQ(modal->getChildren().front()->className(), "UIModal");
    for (Node* child : plain->getChildren()) EXPECT_STRNE(child->className(), "UIModal");
}

}  // namespace

/*
 * Drives the score screen shown after a round with simulated touches and frames. The screen moves
 * through phases: in 0 it waits for the cork to be pulled, in 1 carrots fly while the counters
 * rise, and in 2 the tally is done and the buttons and rank follow. The usual course of a test is
 * to build the screen from round totals, pull the cork, run to the phase it needs and then look at
 * layer state, sounds or live object counts. Loops that build several screens reset the director
 * between them, so each case starts afresh.
 */
#include "GameScoreLayer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GameScoreScene.h"
#include "ResultsTestSupport.h"
#include "engine/base/Boxes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// The cork's centre on screen: the bottle's lower left corner is (140, 0), the cork sits at
// (Bw/2 + 36, Bh − 80) = (186, 340) in it, and is 70 × 84.
const Vec2 kCork(326, 340);

class ScoreLayerTest : public results_test::ResultsTest {
protected:
    // Runs a score screen of `carrots` (type IDs) and `cards` (first-gain card IDs).
    GameScoreLayer* start(GameRoundTotals totals, const std::vector<const char*>& carrots,
                          std::initializer_list<const char*> cards = {}) {
        // The carrots go in as an array, so their order and repeats are kept, and both matter to
        // the tally. The cards are dictionary keys, so a card can be present only once.
        Array* pulled = Array::create();
        for (const char* id : carrots) pulled->addObject(String::create(id));
        Dictionary* firstGain = Dictionary::create();
        for (const char* id : cards) firstGain->setObject(Bool::create(true), id);
        GameScoreScene* scene = GameScoreScene::scene(
            totals.pullScore, totals.seedlingCount, totals.matureCount, totals.witherCount,
            totals.cardCount, totals.maxCombo, totals.gainedDiamondCount, pulled, firstGain);
        // A fatal ASSERT cannot be used here, since GoogleTest allows it only in functions that
        // return void.
        EXPECT_NE(scene, nullptr);
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return scene->getScoreLayer();
    }
    // Drags the cork straight up by `dy` points and lets go.
    void pullCork(float dy) {
        // Starting 30 below the centre leaves room for a long drag inside the cork's box, which
        // reaches 42 above and below it: a pull of 60 ends at +30.
        touchDown(kCork - Vec2(0, 30));
        touchMove(kCork - Vec2(0, 30) + Vec2(0, dy));
        touchUp(kCork - Vec2(0, 30) + Vec2(0, dy));
    }
    // Runs frames until the tally has finished (phase 2), at most `seconds`.
    void runUntilTallied(GameScoreLayer* layer, float seconds = 20) {
        // Stepping one frame at a time stops right at the change to phase 2, so waits written
        // after this call are measured from there.
        for (int i = 0; i < pieces_test::framesIn(seconds) && layer->getPhase() != 2; ++i)
            runFrames(1);
        ASSERT_EQ(layer->getPhase(), 2);
    }
    // Closes the wheel the landed cork opened.
    static void closeCorkWheel(GameScoreLayer* layer) {
        // The wheel the cork opens is a child of the score layer, unlike the popups opened from
        // the buttons, which are children of the scene.
        for (Node* child : layer->getChildren())
            if (auto* wheel = dynamic_cast<GameLotteryLayer*>(child)) wheel->menuClose(nullptr);
    }
    static std::vector<const char*> plainCarrots(int n) {
        return std::vector<const char*>(n, "101");
    }
};

TEST_F(ScoreLayerTest, TheCorkPopsOnlyAfterMoreThanFiftyPointsUpInsideItsBox) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down at the first point, moves through the others
        int phase;
    };
    // The box reaches 35 to each side of the centre and 42 up and down. From −30 to +20 is 50,
    // which is not enough; to +21 is 51, which is. Upward travel is what counts, so 51 down does
    // nothing. In the leaving case +60 lies outside the box; without the restart, the 81 from
    // first to last point would be enough to pop the cork.
    const Case cases[] = {
        {"exactly 50 up", {kCork - Vec2(0, 30), kCork + Vec2(0, 20)}, 0},
        {"51 up", {kCork - Vec2(0, 30), kCork + Vec2(0, 21)}, 1},
        {"51 up in steps", {kCork - Vec2(0, 30), kCork, kCork + Vec2(0, 21)}, 1},
        {"51 sideways and up", {kCork - Vec2(20, 30), kCork + Vec2(25, 21)}, 1},
        {"51 down", {kCork + Vec2(0, 30), kCork - Vec2(0, 21)}, 0},
        // Out of the box and back in: measured again from where it came back, 21 + 20 ≤ 50.
        {"leaving the box restarts",
         {kCork - Vec2(0, 40), kCork + Vec2(0, 60), kCork + Vec2(0, 21), kCork + Vec2(0, 41)},
         0},
        {"after a restart 51 pops",
         {kCork - Vec2(0, 40), kCork + Vec2(60, 0), kCork - Vec2(0, 30), kCork + Vec2(0, 21.5f)},
         1},
        {"starting beside the cork", {kCork - Vec2(100, 30), kCork + Vec2(0, 30)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScoreLayer* layer = start({}, {"101"});
        touchDown(c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i) touchMove(c.path[i]);
        touchUp(c.path.back());
        EXPECT_EQ(layer->getPhase(), c.phase);
        EXPECT_EQ(layer->getCorkHint()->isVisible(), c.phase == 0);
        EXPECT_EQ(layer->getBottleHint()->isVisible(), c.phase == 1);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, APoppedCorkSpinsByTheDragsSidewaysSpeedAndNotAtAllStraightUp) {
    struct Case {
        float dx;
        bool spins;
    };
    for (Case c : {Case{0, false}, Case{6, true}, Case{-6, true}}) {
        SCOPED_TRACE(c.dx);
        GameScoreLayer* layer = start({}, {"101"});
        touchDown(kCork - Vec2(0, 30));
        // One move of 60 up pops the cork while the finger is still down, and the lift comes only
        // after the spin has been measured.
        touchMove(kCork + Vec2(c.dx, 30));
        ASSERT_EQ(layer->getPhase(), 1);
        const float popped = layer->getCork()->getRotation();  // where the wiggle left it
        runSeconds(0.5f);
        const float turned = layer->getCork()->getRotation() - popped;
        // A straight pull has zero sideways distance, so an infinite or undefined speed would show
        // up here.
        EXPECT_TRUE(std::isfinite(turned));
        EXPECT_EQ(turned != 0, c.spins);
        if (c.spins) {
            EXPECT_EQ(turned > 0, c.dx > 0);
        }
        touchUp(kCork + Vec2(c.dx, 30));
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, TheCorkIgnoresTouchesUntilTheScreenIsUncovered) {
    GameScoreLayer* layer = GameScoreLayer::layer();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    // Entered, but the transition has not finished.
    scene->onEnter();
    pullCork(80);
    EXPECT_EQ(layer->getPhase(), 0);
    scene->onExit();
}

TEST_F(ScoreLayerTest, TheScreenComputesTheFinalScoreAndShowsItsRank) {
    struct Case {
        unsigned maxCombo;
        unsigned finalScore;
    };
    // The sum is pull score + diamonds + combo × multiplier: 1000 + 10 + 51 × 2 = 1112, 1000 + 10
    // + 101 × 3 = 1313 and 1000 + 10 + 800 × 8 = 7410. No cork is pulled here, so the score must
    // be ready before the tally.
    for (Case c :
         {Case{50, 1060}, Case{51, 1112}, Case{100, 1210}, Case{101, 1313}, Case{800, 7410}}) {
        SCOPED_TRACE(c.maxCombo);
        GameRoundTotals totals;
        totals.pullScore = 1000;
        totals.gainedDiamondCount = 10;
        totals.maxCombo = c.maxCombo;
        GameScoreLayer* layer = start(totals, {});
        EXPECT_EQ(layer->getFinalScore(), c.finalScore);
        EXPECT_FALSE(layer->getRankLabel()->getString().empty());
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, CountersTallyInProportionToTheCarrotsFlown) {
    struct Case {
        std::vector<const char*> carrots;
        unsigned value;
        std::vector<unsigned> shown;  // the top counter after each step
    };
    // After step k of n a counter shows total × k / n, rounded down. For 31 over 7 carrots, step 1
    // is 4.4 and shows 4, step 3 is 13.3 and shows 13, and the last step gives exactly 31.
    const Case cases[] = {
        {plainCarrots(4), 3, {0, 1, 2, 3}},
        {plainCarrots(7), 31, {4, 8, 13, 17, 22, 26, 31}},
        // A kind with no table row flies no carrot but still counts.
        {{"101", "no-such-carrot", "101"}, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrots.size());
        GameRoundTotals totals;
        totals.seedlingCount = c.value;
        totals.gainedDiamondCount = 2 * c.value;
        GameScoreLayer* layer = start(totals, c.carrots);
        pullCork(60);
        std::vector<unsigned> shown;
        unsigned seen = 0;
        // The phase is checked before the frame runs, so the frame that ends the tally is still
        // sampled. A reading is kept only when the index has moved, which gives one per step.
        for (int i = 0; i < 120 && layer->getPhase() == 1; ++i) {
            runFrames(1);
            if (layer->getTallyIndex() != seen) {
                seen = layer->getTallyIndex();
                shown.push_back(layer->counterValue(0));
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(layer->counterValue(5), 2 * c.value);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, AnEmptyRoundShowsItsFiguresWhenTheTallyEnds) {
    GameRoundTotals totals;
    totals.gainedDiamondCount = 12;
    totals.maxCombo = 3;
    GameScoreLayer* layer = start(totals, {});
    // No carrots means no steps to spread the totals over, so one frame after the pull ends the
    // tally and the counters must take their full values.
    pullCork(60);
    runFrames(1);
    EXPECT_EQ(layer->getPhase(), 2);
    EXPECT_EQ(layer->counterValue(4), 3u);
    EXPECT_EQ(layer->counterValue(5), 12u);
}

TEST_F(ScoreLayerTest, HoldingTheBottleMakesCarrotsFlyFaster) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "not held");
        GameScoreLayer* layer = start({}, plainCarrots(30));
        pullCork(60);
        if (held) touchDown(Vec2(290, 150), 4);
        EXPECT_FLOAT_EQ(layer->getBottleFront()->getScaleY(), held ? 1.2f : 1.0f);
        // 12 frames are 0.2 s. Not held, carrots leave on the first tick and about 0.07 s and 0.14
        // s after it, which makes 3; a fourth would need 0.21 s.
        runFrames(12);
        // The first flies on the first tick; then one every 0.07 s of the time that passed
        // (held: every 0.01 s, so one on every tick of 1/60 s).
        EXPECT_EQ(layer->getTallyIndex(), held ? 12u : 3u);
        if (held) touchUp(Vec2(290, 150), 4);
        EXPECT_FLOAT_EQ(layer->getBottleFront()->getScaleY(), 1.0f);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, OnlyTheFirstCarrotOfANewCardIsShowcasedAndTheTallyWaitsForIt) {
    GameScoreLayer* layer = start({}, {"602", "101", "602", "603"}, {"3001"});
    pullCork(60);
    int showcases = 0;
    bool wasRunning = false;
    unsigned indexAtShowcase = 0;
    bool tallyMovedDuringShowcase = false;
    for (int i = 0; i < 600 && layer->getPhase() != 2; ++i) {
        runFrames(1);
        const bool running = layer->isShowcaseRunning();
        // Counting only the change from not running to running makes a showcase that lasts many
        // frames count once. The index noted here must then stay put until the showcase ends.
        if (running && !wasRunning) {
            ++showcases;
            indexAtShowcase = layer->getTallyIndex();
            EXPECT_NE(layer->getBottle()->getChildByTag(GameScoreLayer::kDarkSheetTag), nullptr);
        }
        if (running && layer->getTallyIndex() != indexAtShowcase) tallyMovedDuringShowcase = true;
        wasRunning = running;
    }
    // The list holds "602" twice, but card "3001" is a single entry that is used up by the first
    // showcase, which is why the dictionary ends empty.
    EXPECT_EQ(showcases, 1);
    EXPECT_FALSE(tallyMovedDuringShowcase);
    EXPECT_EQ(layer->getPhase(), 2);
    EXPECT_TRUE(layer->getFirstGainCardDictionary()->empty());
    EXPECT_EQ(layer->getBottle()->getChildByTag(GameScoreLayer::kDarkSheetTag), nullptr);
    EXPECT_TRUE(playedEffect(takeSounds(), "score_card_first_effect.mp3"));
}

TEST_F(ScoreLayerTest, HoldingTheBottleDuringAShowcaseStretchesItOnlyWhenTheShowcaseEnds) {
    struct Case {
        bool liftDuring;
        float scaleAfter;
    };
    for (Case c : {Case{false, 1.2f}, Case{true, 1.0f}}) {
        SCOPED_TRACE(c.liftDuring ? "lifted during the showcase" : "held throughout");
        // Carrots after the showcased one keep the tally (and the hold) going past its end.
        GameScoreLayer* layer = start({}, {"602", "101", "101", "101"}, {"3001"});
        pullCork(60);
        // The showcased carrot is first in the list, so two frames are enough for its showcase to
        // start.
        runFrames(2);
        ASSERT_TRUE(layer->isShowcaseRunning());
        touchDown(Vec2(290, 150), 4);
        EXPECT_TRUE(layer->isPressing());
        // The press is remembered at once, but the bottle keeps its normal scale while the
        // showcase runs.
        EXPECT_FLOAT_EQ(layer->getBottleFront()->getScaleY(), 1.0f);
        if (c.liftDuring) touchUp(Vec2(290, 150), 4);
        for (int i = 0; i < 240 && layer->isShowcaseRunning(); ++i) runFrames(1);
        ASSERT_FALSE(layer->isShowcaseRunning());
        EXPECT_FLOAT_EQ(layer->getBottleFront()->getScaleY(), c.scaleAfter);
        EXPECT_FLOAT_EQ(layer->getBottleBack()->getScaleY(), c.scaleAfter);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, TheTallyGoesOnUnderTheWheelTheCorkOpens) {
    GameScoreLayer* layer = start({}, plainCarrots(40));
    pullCork(60);
    runSeconds(1.1f);  // the cork has landed
    GameLotteryLayer* wheel = nullptr;
    for (Node* child : layer->getChildren())
        if (auto* found = dynamic_cast<GameLotteryLayer*>(child)) wheel = found;
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getZOrder(), 100);
    // 40 carrots at 0.07 s apart need about 2.7 s, so at 1.1 s and at 1.6 s the tally is still
    // under way and the index can rise.
    const unsigned before = layer->getTallyIndex();
    runSeconds(0.5f);
    EXPECT_GT(layer->getTallyIndex(), before);
    EXPECT_FALSE(layer->isSuspended());
}

TEST_F(ScoreLayerTest, TheTallyStopsUnderAPopupOpenedFromAButtonAndGoesOnWhenItCloses) {
    for (bool ranking : {true, false}) {
        SCOPED_TRACE(ranking ? "ranking" : "wheel");
        GameScoreLayer* layer = start({}, plainCarrots(40));
        pullCork(60);
        runSeconds(0.3f);
        if (ranking)
            layer->rankingButtonDown(nullptr);
        else
            layer->shopButtonDown(nullptr);
        EXPECT_TRUE(layer->isSuspended());
        const unsigned before = layer->getTallyIndex();
        runSeconds(1);
        EXPECT_EQ(layer->getTallyIndex(), before);
        // The popup's own close button.
        Scene* scene = Director::getInstance()->getRunningScene();
        // The popups lie beside the score layer in the scene, not inside it. Each kind has its own
        // way to close, so both are tried on every child.
        for (Node* child : scene->getChildren()) {
            if (auto* popup = dynamic_cast<GameLocalRankingLayer*>(child))
                popup->maskTouchDown(nullptr);
            if (auto* popup = dynamic_cast<GameLotteryLayer*>(child)) popup->menuClose(nullptr);
        }
        runSeconds(0.4f);
        EXPECT_FALSE(layer->isSuspended());
        EXPECT_GT(layer->getTallyIndex(), before);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, HintFlagsAddPulsesAndTheNewRankTipAndAreClearedAfterwards) {
    struct Case {
        bool item;
        bool rank;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.item ? "item " : "") + (c.rank ? "rank" : ""));
        record()->newItemUnlocked = c.item;
        record()->newRankReached = c.rank;
        GameScoreLayer* layer = start({}, {"101", "102"});
        pullCork(60);
        runUntilTallied(layer);
        // Drops the sounds of the pull and the tally, so that the check below sees only what
        // follows.
        takeSounds();
        runSeconds(0.9f);  // the buttons have landed
        EXPECT_TRUE(layer->getButtonMenu()->isVisible());
        EXPECT_EQ(layer->getShopButton()->getChildByTag(GameScoreLayer::kPulseEffectTag) != nullptr,
                  c.item);
        EXPECT_EQ(
            layer->getRankingButton()->getChildByTag(GameScoreLayer::kPulseEffectTag) != nullptr,
            c.rank);
        EXPECT_EQ(layer->getNewRankTip()->isVisible(), c.rank);
        runSeconds(2);
        EXPECT_EQ(playedEffect(takeSounds(), "score_new_rank_appear_effect.mp3"), c.rank);
        // Both flags end up false whether or not they were set, so the same unlock or rank is not
        // announced again on the next score screen.
        EXPECT_FALSE(record()->newItemUnlocked);
        EXPECT_FALSE(record()->newRankReached);
        resetDirector();
    }
}

TEST_F(ScoreLayerTest, TheRankRevealPlaysTheEmblemOfTheRankGroupReached) {
    GameRoundTotals totals;
    // With no diamonds and no combo the final score is just these 1500.
    totals.pullScore = 1500;  // group 3
    GameScoreLayer* layer = start(totals, {"101"});
    pullCork(60);
    runUntilTallied(layer);
    runSeconds(3);
    Sprite* emblem = layer->getGroupEmblem();
    EXPECT_EQ(emblem->getOpacity(), 255);
    ASSERT_NE(emblem->displayFrame(), nullptr);
    SpriteFrame* last = SpriteFrame::create("local_rank_group_2_unlock_animate_17.png",
                                            Rect(Vec2(), emblem->getContentSize()));
    ASSERT_NE(last, nullptr);
    // The frames are compared by rectangle because the one created here is a different object from
    // the one the emblem shows.
    EXPECT_EQ(emblem->displayFrame()->getRect(), last->getRect());
}

TEST_F(ScoreLayerTest, ButtonsOpenThePopupsAndRemoveTheirPulse) {
    record()->newItemUnlocked = true;
    record()->newRankReached = true;
    GameScoreLayer* layer = start({}, {"101"});
    pullCork(60);
    runUntilTallied(layer);
    runSeconds(1);
    // The wheel opened by the cork has to be out of the way before the buttons are tapped.
    closeCorkWheel(layer);
    // The ranking button at (W/2 + 240, 240).
    pieces_test::tapAt(Vec2(560, 240));
    EXPECT_TRUE(layer->isSuspended());
    // Opening a popup takes the pulse off the pressed button only.
    EXPECT_EQ(layer->getRankingButton()->getChildByTag(GameScoreLayer::kPulseEffectTag), nullptr);
    EXPECT_NE(layer->getShopButton()->getChildByTag(GameScoreLayer::kPulseEffectTag), nullptr);
    // Under the popup the score screen's buttons take no touch.
    pieces_test::tapAt(Vec2(420, 360));
    runSeconds(0.5f);
    pieces_test::tapAt(Vec2(600, 1008));  // the ranking's close button
    runSeconds(0.4f);
    EXPECT_FALSE(layer->isSuspended());
    pieces_test::tapAt(Vec2(420, 360));  // the lottery button
    EXPECT_TRUE(layer->isSuspended());
    EXPECT_EQ(layer->getShopButton()->getChildByTag(GameScoreLayer::kPulseEffectTag), nullptr);
}

TEST_F(ScoreLayerTest, HomeLeavesBehindTheMaskAndStopsTheMusic) {
    GameScoreLayer* layer = start({}, {});
    pullCork(60);
    runUntilTallied(layer);
    takeSounds();
    layer->homeButtonDown(nullptr);
    // Read before another frame runs, so both the button sound and the stopping of the music must
    // come from the press itself.
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_TRUE(playedEffect(sounds, "button_effect.mp3"));
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "stopBackgroundMusic"), sounds.end());
    // The mask scene takes over on the next frame, and the home scene has replaced it 1.7 s later.
    runFrames(1);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GameTransitionMask");
    runSeconds(1.7f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GameHomeScene");
}

TEST_F(ScoreLayerTest, RetryStartsANewRound) {
    pieces_test::LogCapture log;
    GameScoreLayer* layer = start({}, {});
    pullCork(60);
    runUntilTallied(layer);
    layer->retryButtonDown(nullptr);
    runSeconds(1.7f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GamePlayScene");
    EXPECT_FALSE(log.contains("not available"));
}

TEST_F(ScoreLayerTest, NothingIsLeftAliveAfterPopupsCloseOrTheScreenIsLeft) {
    auto openAndClose = [this](GameScoreLayer* layer, bool ranking) {
        if (ranking)
            layer->rankingButtonDown(nullptr);
        else
            layer->shopButtonDown(nullptr);
        runSeconds(0.5f);
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* popup = dynamic_cast<GameLocalRankingLayer*>(child))
                popup->maskTouchDown(nullptr);
            if (auto* popup = dynamic_cast<GameLotteryLayer*>(child)) popup->menuClose(nullptr);
        }
        // Gives the closing popup time to go away before objects are counted.
        runSeconds(0.4f);
    };
    auto playThrough = [this]() {
        // The same draws each time, so no image is asked for the first time in the second.
        RandomSource::getInstance().setSeed(5);
        GameScoreLayer* layer = start({}, {"101", "602"}, {"3001"});
        pullCork(60);
        runUntilTallied(layer);
        runSeconds(5);  // every flyer has landed, every one-off effect has ended
        return layer;
    };
    // A first pass loads every texture the screen and its popups use.
    GameScoreLayer* layer = playThrough();
    openAndClose(layer, true);
    openAndClose(layer, false);
    // Leaving the screen gives up the layer, so the pointer is not to be used again until the
    // second pass sets it. The count taken next is the level without a score screen but with its
    // images loaded.
    Director::getInstance()->replaceScene(Scene::create());
    const long empty = settledObjectCount();

    layer = playThrough();
    // The images are already cached in this pass, so the count should differ from empty only by
    // the screen itself. Opening and closing a popup must come back to this figure, and leaving
    // the screen must come back to empty.
    const long screen = settledObjectCount();
    for (bool ranking : {true, false}) {
        SCOPED_TRACE(ranking ? "ranking" : "wheel");
        openAndClose(layer, ranking);
        EXPECT_EQ(settledObjectCount(), screen);
    }
    Director::getInstance()->replaceScene(Scene::create());
    EXPECT_EQ(settledObjectCount(), empty);
}

}  // namespace

/*
 * Drives the score, ranking and lottery screens to chosen moments with touches, menu calls and
 * fixed frame counts, then compares the window with a stored picture. Each test sets up its record
 * data first, shows the screen, runs it forward and ends in expectReference(). The pictures depend
 * on these exact frame counts.
 */
#include <string>

#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GameScoreLayer.h"
#include "GameScoreScene.h"
#include "ResultsTestSupport.h"
#include "engine/base/Boxes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

// The result screens at their key moments, against stored references
// (CF_UPDATE_SCREENSHOTS=1 rewrites them).
class ResultsScreenshotTest : public results_test::ResultsTest {
protected:
    void expectReference(const std::string& name) {
        // Draws one more frame before reading, so a wait of 0.5 s is compared at frame 31, not 30.
        runFrames(1);
        EXPECT_TRUE(testsupport::matchesReference(name, host().readPixels(), host().width(),
                                                  host().height()));
    }
    GameScoreLayer* startScore() {
        Array* carrots = Array::create();
        const char* kinds[] = {"101", "102", "103", "201", "202", "301", "302", "401", "601"};
        // Cycles through nine kinds, giving four carrots of each.
        for (int i = 0; i < 36; ++i) carrots->addObject(String::create(kinds[i % 9]));
        GameScoreScene* scene =
            GameScoreScene::scene(1480, 12, 18, 6, 0, 64, 25, carrots, Dictionary::create());
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return scene->getScoreLayer();
    }
    void pullCork() {
        touchDown(Vec2(326, 310));
        // An upward drag of 60 units, released where it ends.
        touchMove(Vec2(326, 370));
        touchUp(Vec2(326, 370));
    }
};

TEST_F(ResultsScreenshotTest, ScoreScreenWhileTheCarrotsFly) {
    startScore();
    pullCork();
    touchDown(Vec2(290, 150), 4);  // held: the bottle stretches, carrots stream out
    runSeconds(0.5f);
    expectReference("score_tally");
}

TEST_F(ResultsScreenshotTest, ScoreScreenWithTheRankRevealed) {
    // Set before the screen is built, so the flags are in place whenever it reads them.
    record()->newRankReached = true;
    record()->newItemUnlocked = true;
    GameScoreLayer* layer = startScore();
    pullCork();
    touchDown(Vec2(290, 150), 4);
    // Holds the touch until phase 2, giving up after 1200 frames (20 s).
    for (int i = 0; i < 1200 && layer->getPhase() != 2; ++i) runFrames(1);
    touchUp(Vec2(290, 150), 4);
    for (Node* child : layer->getChildren())
        if (auto* wheel = dynamic_cast<GameLotteryLayer*>(child)) wheel->menuClose(nullptr);
    runSeconds(3.3f);  // buttons landed, emblem unlocked, the new-rank tip shown
    expectReference("score_rank");
}

TEST_F(ResultsScreenshotTest, RankingWithTwentyRounds) {
    // Scores fall from 6200 to 310 in steps of 310. The arithmetic is unsigned, so more than 21
    // rounds would wrap below zero.
    for (unsigned i = 0; i < 20; ++i) record()->addLocalRankWithScore(6200 - i * 310);
    record()->setUserRank(12);
    record()->setOldRankGroupIndex(3);
    Director::getInstance()->runWithScene(Scene::create());
    runFrames(1);
    GameLocalRankingLayer* popup = GameLocalRankingLayer::localRankingLayer();
    popup->show();
    runSeconds(2);
    expectReference("ranking_20");
}

TEST_F(ResultsScreenshotTest, BothWheelsMidSpin) {
    Director::getInstance()->runWithScene(Scene::create());
    runFrames(1);
    GameLotteryLayer* popup = GameLotteryLayer::layer(true);
    popup->show();
    runSeconds(0.5f);
    popup->menuLottery0(nullptr);
    runSeconds(0.4f);
    // Started 24 frames after the first wheel, so the picture catches the two at different points
    // of their spin.
    popup->menuLottery1(nullptr);
    runSeconds(1.3f);
    expectReference("lottery_spin");
}

}  // namespace

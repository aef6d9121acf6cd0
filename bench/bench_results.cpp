// The result screens on the off-screen GL host, on the shipped tables and art: the score
// tally's busiest frame (a long round's carrots streaming out of the held bottle, three stars
// with each, the counters changing every other frame), the local ranking's unlock animation
// over 20 rows, and the score screen's first frame from a cold texture cache.
// Reported per frame, with nothing sent to GL (the renderer batches and counts only), so the
// figure is the engine's side alone: the main thread's CPU for the whole frame (engineCpuMs:
// scheduler, actions, tree walk, batching) and the most draw calls of any frame. Then, for
// `worstFrameMs`, the same frames again drawn by Mesa's llvmpipe: the slowest wall-clock frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "CarrotTypeManager.h"
#include "GameLocalRankingLayer.h"
#include "GameScoreLayer.h"
#include "GameScoreScene.h"
#include "RankTypeManager.h"
#include "UserDataManager.h"
#include "engine/base/Boxes.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

using bench_support::threadCpuMilliseconds;

// The shared host, with the rank-group emblems indexed too and a store of its own.
platform::HeadlessHost& host() {
    static bool ready = false;
    platform::HeadlessHost& shipped = bench_support::shippedHost();
    if (!ready) {
        ready = true;
        TextureCache::getInstance()->addImageRegionIndex("rankicon/rankicon_0.plist");
        bench_support::useFreshStore("bench_results");
    }
    return shipped;
}

void freshDirector() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
}

// Per-frame figures over the frames a benchmark steps.
struct FrameFigures {
    double cpuMs = 0;
    double worstWallMs = 0;
    int mostDrawCalls = 0;
    long frames = 0;

    void step() {
        host().renderer()->setGLSubmission(false);
        const double cpu = threadCpuMilliseconds();
        host().step(1);
        cpuMs += threadCpuMilliseconds() - cpu;
        const FrameStats& stats = host().renderer()->lastFrameStats();
        mostDrawCalls = std::max(mostDrawCalls, stats.drawCalls);
        ++frames;
        host().renderer()->setGLSubmission(true);
    }
    // A frame drawn for real; only its wall time is kept.
    void drawnStep() {
        const auto wall = std::chrono::steady_clock::now();
        host().step(1);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - wall;
        worstWallMs = std::max(worstWallMs, took.count());
    }
    void report(benchmark::State& state) const {
        const double n = frames ? static_cast<double>(frames) : 1;
        state.counters["engineCpuMs"] = cpuMs / n;
        state.counters["worstFrameMs"] = worstWallMs;
        state.counters["drawCalls"] = mostDrawCalls;
    }
};

GameScoreLayer* startScore(int carrots) {
    Array* pulled = Array::create();
    const char* kinds[] = {"101", "102", "103", "201", "202", "203", "301", "302",  "303",
                           "401", "402", "403", "501", "502", "503", "601", "1001", "1101"};
    for (int i = 0; i < carrots; ++i) pulled->addObject(String::create(kinds[i % 18]));
    GameScoreScene* scene = GameScoreScene::scene(98765, carrots / 3, carrots / 3, carrots / 3, 0,
                                                  321, 77, pulled, Dictionary::create());
    Director::getInstance()->runWithScene(scene);
    return scene ? scene->getScoreLayer() : nullptr;
}

// Pops the cork and holds the bottle.
void pullAndHold() {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({1}, {Vec2(326, 310)});
    touches->touchesMoved({1}, {Vec2(326, 370)});
    touches->touchesEnded({1}, {Vec2(326, 370)});
    touches->touchesBegan({2}, {Vec2(290, 150)});
}

void BM_ScoreTallyBusiestFrame(benchmark::State& state) {
    host();
    freshDirector();
    GameScoreLayer* layer = startScore(20000);
    if (!layer) {
        state.SkipWithError("no score screen");
        return;
    }
    host().step(1);
    pullAndHold();
    // Past the first 1.2 s every carrot of the stream is in the air until it lands; the
    // wheel the cork opens on landing is drawn over it all, as in the game.
    host().step(90);
    FrameFigures figures;
    for (auto _ : state) figures.step();
    for (int i = 0; i < 300; ++i) figures.drawnStep();
    figures.report(state);
    state.counters["flying"] = static_cast<double>(layer->getBottle()->getChildrenCount());
    freshDirector();
}
BENCHMARK(BM_ScoreTallyBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_RankingUnlockFrame(benchmark::State& state) {
    host();
    freshDirector();
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    while (record->localRankCount() < 20)
        record->addLocalRankWithScore(300 * record->localRankCount());
    record->setUserRank(24);
    Director::getInstance()->runWithScene(Scene::create());
    host().step(1);
    FrameFigures figures;
    GameLocalRankingLayer* popup = nullptr;
    int frame = 0;
    for (auto _ : state) {
        // Five unlocks of 1.7 s after a 0.4 s pop-in: reopen once they are over.
        if (!popup || frame >= 534) {
            state.PauseTiming();
            if (popup) popup->removeFromParent();
            record->setOldRankGroupIndex(0);
            popup = GameLocalRankingLayer::localRankingLayer();
            popup->show();
            host().step(24);
            frame = 24;
            state.ResumeTiming();
        }
        figures.step();
        ++frame;
    }
    popup->removeFromParent();
    record->setOldRankGroupIndex(0);
    popup = GameLocalRankingLayer::localRankingLayer();
    popup->show();
    for (int i = 0; i < 534; ++i) figures.drawnStep();
    figures.report(state);
    freshDirector();
}
BENCHMARK(BM_RankingUnlockFrame)->Unit(benchmark::kMillisecond);

// From a cold cache: the score screen is made and drawn for the first time (its pages and
// fonts decoded and uploaded); wall-clock time of the whole first frame, GL included.
void BM_ScoreFirstFrame(benchmark::State& state) {
    host();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshDirector();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist");
        state.ResumeTiming();
        const auto wall = std::chrono::steady_clock::now();
        startScore(60);
        host().step(1);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - wall;
        worst = std::max(worst, took.count());
    }
    state.counters["worstFrameMs"] = worst;
    freshDirector();
}
BENCHMARK(BM_ScoreFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

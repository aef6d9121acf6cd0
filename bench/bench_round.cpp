// A round of the play screen on the headless host: its busiest moment, a typical frame, and
// every frame of a whole round played by a simple bot. "engineMsPerFrame" is the main thread's
// frame with GL submission switched off (batches built, nothing sent); wall figures include
// llvmpipe's fill and a glFinish.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameBox.h"
#include "GamePlayLayer.h"
#include "GamePlayScene.h"
#include "UserDataManager.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Boxes.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

platform::HeadlessHost& host() {
    static bool prepared = false;
    platform::HeadlessHost& instance = bench_support::shippedHost();
    if (!prepared) {
        prepared = true;
        bench_support::useFreshStore("bench_round");
        SoundEngine::getInstance().setBackend(std::make_unique<RecordingSoundBackend>());
        DeviceClock::getInstance().setFixedLocalTime({2025, 5, 5, 8, 30, 0, 0});
    }
    return instance;
}

// A running round of a returning player of rank 12 (map 3, fourteen holes).
GamePlayLayer* runningRound(unsigned seed) {
    host();
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
    RandomSource::getInstance().setSeed(seed);
    UserDefault::getInstance().setBoolForKey("first_new", true);
    UserDataManager::sharedUserDataManager()->setUserRank(12);
    GamePlayScene* scene = GamePlayScene::scene();
    if (!scene) return nullptr;
    Director::getInstance()->runWithScene(scene);
    GamePlayLayer* play = scene->getPlayLayer();
    for (int i = 0; i < 600 && play->getRoundState() != GamePlayRoundState::Running; ++i)
        host().step(1);
    return play;
}

void fillEveryHole(GamePlayLayer* play) {
    for (int hole = 0; hole < static_cast<int>(play->getField().carrotPositionCount()); ++hole) {
        play->generateCarrotWithSeedlingTypeID(String::create(hole == 0 ? "4" : "6"), hole);
        if (GamePlayCarrot* carrot = play->carrotAtHole(hole)) carrot->mature();
    }
}

GameBox* findBox(Node* root) {
    if (auto* box = dynamic_cast<GameBox*>(root)) return box;
    for (Node* child : root->getChildren())
        if (GameBox* box = findBox(child)) return box;
    return nullptr;
}

double frameEngineMilliseconds() {
    host().renderer()->setGLSubmission(false);
    host().step(1);
    host().renderer()->setGLSubmission(true);
    return host().renderer()->lastFrameStats().engineMilliseconds;
}

// Every hole full, a score status of ×3 running, then the power carrot pulled: thirteen carrots
// scored at once, 42 images in flight, combo effects and star bursts playing.
void BM_RoundBusiestFrame(benchmark::State& state) {
    GamePlayLayer* play = runningRound(3);
    if (!play) {
        state.SkipWithError("the play scene could not be made");
        return;
    }
    double engine = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play->setRemainTime(20);
        play->addStatusWithTypeID(String::create("3"));
        fillEveryHole(play);
        play->carrotAtHole(0)->pulledOut();
        state.ResumeTiming();
        engine += frameEngineMilliseconds();
        state.PauseTiming();
        host().step(1);  // the same moment drawn, for the draw calls
        mostDrawCalls = std::max(mostDrawCalls, host().renderer()->lastFrameStats().drawCalls);
        host().step(90);  // the flights land
        while (GameBox* box = findBox(Director::getInstance()->getRunningScene()))
            box->menuOK(nullptr);  // a combo gift
        state.ResumeTiming();
    }
    state.counters["engineMsPerFrame"] = engine / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = mostDrawCalls;
}
BENCHMARK(BM_RoundBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Ordinary play: seedlings come up and are left to grow and wither.
void BM_RoundTypicalFrame(benchmark::State& state) {
    GamePlayLayer* play = runningRound(4);
    if (!play) {
        state.SkipWithError("the play scene could not be made");
        return;
    }
    host().step(120);
    double engine = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        if (play->getRemainTime() < 5) play->setRemainTime(25);
        engine += frameEngineMilliseconds();
        host().step(1);
        mostDrawCalls = std::max(mostDrawCalls, host().renderer()->lastFrameStats().drawCalls);
    }
    state.counters["engineMsPerFrame"] = engine / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = mostDrawCalls;
}
BENCHMARK(BM_RoundTypicalFrame)->Unit(benchmark::kMillisecond);

// A whole round from the count-down to the score screen, a bot pulling every mature carrot and
// taking both time offers: the wall time of every frame (GL included, glFinish at its end).
void BM_WholeRoundFrames(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        GamePlayLayer* play = runningRound(5);
        if (!play) {
            state.SkipWithError("the play scene could not be made");
            return;
        }
        Ref<GamePlayLayer> keep(play);
        for (int i = 0; i < 60 * 120; ++i) {
            if (play->getRoundState() == GamePlayRoundState::Running) {
                Array* carrots = play->getField().allCarrots();
                for (unsigned k = 0; k < carrots->count(); ++k) {
                    auto* carrot = carrots->at<GamePlayCarrot>(k);
                    if (carrot->getGrowthStage() == CarrotGrowthStageTypeMature) {
                        carrot->pulledOut();
                        break;
                    }
                }
            }
            const GamePlayRoundState round = play->getRoundState();
            if (round == GamePlayRoundState::Offer || round == GamePlayRoundState::Gift) {
                if (GameBox* box = findBox(Director::getInstance()->getRunningScene()))
                    box->menuOK(nullptr);  // the popup's own answer removes it
            }
            const auto start = std::chrono::steady_clock::now();
            host().step(1);
            glFinish();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (play->getRoundState() == GamePlayRoundState::Settled && !play->isRunning()) break;
        }
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50Ms"] = at(0.5);
    state.counters["p99Ms"] = at(0.99);
    state.counters["maxMs"] = frames.back();
}
BENCHMARK(BM_WholeRoundFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// The play screen's layers together on the off-screen GL host, on the shipped tables and art:
// the whole screen as a round stacks it (map 3 full of carrots of every kind, background,
// fence, holes and rims by row, bottle, HUD, item bar), on a typical frame and at its busiest
// (every effect in flight, the clock bar refilling, the pause menu opening, the count-down
// running). Engine-side CPU is the main thread's CPU time for a whole frame (scheduler,
// actions, visit, batching) with GL submission off; draw calls are counted on frames drawn
// with submission on; quads are those batched in the last measured frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>

#include "../tests/game/PlayScreenAssembly.h"
#include "BenchSupport.h"
#include "UserDataManager.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/system/RandomSource.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

platform::HeadlessHost& host() {
    static bool storeMade = false;
    if (!storeMade) {
        bench_support::useFreshStore("bench_layers");
        storeMade = true;
    }
    return bench_support::shippedHost();
}

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A round under way on the largest map: every carrot born, the clock running.
play_screen::PlayScreen startRound() {
    host();
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
    RandomSource::getInstance().setSeed(7);
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    record->setUserRank(12);
    record->setItemCount("1005", 3);
    record->setItemCount("2001", 12);
    play_screen::PlayScreen screen = play_screen::assemblePlayScreen(GamePlayTimeTypeMorning);
    Director::getInstance()->runWithScene(screen.scene);
    screen.back->startAnimated();
    screen.hud->startAnimated();
    for (GamePlayCarrot* carrot : screen.carrots) {
        carrot->setStayMature(true);
        carrot->born();
    }
    host().step(120);
    return screen;
}

// Runs `frame` then one frame of the host per iteration; CPU with submission off, then the
// most draw calls of a second pass of the same frames drawn.
template <class Frame>
void measure(benchmark::State& state, Frame frame) {
    play_screen::PlayScreen screen = startRound();
    Renderer* renderer = host().renderer();
    int mostDrawCalls = 0;
    for (int i = 0; i < 120; ++i) {
        frame(screen, i);
        host().step(1);
        mostDrawCalls = std::max(mostDrawCalls, renderer->lastFrameStats().drawCalls);
    }
    renderer->setGLSubmission(false);
    double cpu = 0;
    int i = 0;
    int quads = 0;
    for (auto _ : state) {
        double before = threadMilliseconds();
        frame(screen, i++);
        host().step(1);
        cpu += threadMilliseconds() - before;
        quads = renderer->lastFrameStats().quads;
    }
    renderer->setGLSubmission(true);
    state.counters["engineCpuMsPerFrame"] =
        state.iterations() ? cpu / static_cast<double>(state.iterations()) : 0;
    state.counters["drawCalls"] = mostDrawCalls;
    state.counters["quads"] = quads;
    Director::getInstance()->reset();
}

void BM_PlayLayersTypicalFrame(benchmark::State& state) {
    measure(state, [](play_screen::PlayScreen& screen, int i) {
        screen.hud->setGamePlayRemainTimePercentage(100 - static_cast<float>(i % 600) / 6);
        screen.hud->setGamePlayScore(static_cast<unsigned>(i));
    });
}
BENCHMARK(BM_PlayLayersTypicalFrame)->Unit(benchmark::kMillisecond);

void BM_PlayLayersBusiestFrame(benchmark::State& state) {
    measure(state, [](play_screen::PlayScreen& screen, int i) {
        // New effects every 15 frames keep every kind in flight at all times.
        if (i % 15 == 0) play_screen::playEveryEffect(screen);
        if (!screen.hud->isInAddTimeAnimated()) {
            screen.hud->setGamePlayRemainTimePercentage(10);
            screen.hud->startAddTimeAnimated(90);
        }
        if (i % 30 == 0) screen.pause->showAnimated();
        if (i % 240 == 0) screen.countDown->startCountDownAnimated();
        screen.hud->setGamePlayScore(static_cast<unsigned>(i));
    });
}
BENCHMARK(BM_PlayLayersBusiestFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

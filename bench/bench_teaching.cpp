// Each tutorial walked from its first step to its last as a player would (every carrot pulled
// when it glows, the snail touched mid-screen, one tap then a quick double tap on the item),
// on the shipped tables and art on the off-screen GL host. Every frame is timed by the main
// thread's CPU clock with the renderer's GL submission switched off (batches built, nothing
// sent): the busiest frame, the 99th percentile, the median and the mean, and the most draw
// calls of any frame. The same walk with GL on and a glFinish after each frame (wall time) is
// reported beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameItemTeachingLayer.h"
#include "GameItemTeachingScene.h"
#include "GameSceneFlow.h"
#include "GameTeachingLayer.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingLayer.h"
#include "GameTimeTeachingScene.h"
#include "UserDataManager.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/DeviceClock.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

using bench_support::threadCpuMilliseconds;
using bench_support::wallMilliseconds;

platform::HeadlessHost& host() {
    static bool prepared = false;
    platform::HeadlessHost& instance = bench_support::shippedHost();
    if (!prepared) {
        prepared = true;
        bench_support::useFreshStore("bench_teaching");
        DeviceClock::getInstance().setFixedTime(1394193600);
        GameSceneFlow::setHomeSceneFactory([] { return Scene::create(); });
        GameSceneFlow::setPlayAfterLoadingSceneFactory([] { return Scene::create(); });
    }
    return instance;
}

void touch(void (TouchDispatcher::*phase)(const std::vector<int>&, const std::vector<Vec2>&),
           Vec2 at) {
    (Director::getInstance()->getTouchDispatcher()->*phase)({1}, {at});
}

// The engine side is the main thread's own CPU time, so a busy machine that preempts the
// thread does not inflate it; with GL on the wall time counts (the driver works elsewhere).
struct FrameFigures {
    std::vector<double> milliseconds;
    int mostDrawCalls = 0;
};

// Steps frames until `done`, letting `play` act before each; times each frame.
void walk(FrameFigures& figures, bool glOn, const std::function<void(int)>& play,
          const std::function<bool()>& done) {
    Renderer* renderer = host().renderer();
    renderer->setGLSubmission(glOn);
    for (int frame = 0; frame < 60 * 120 && !done(); ++frame) {
        play(frame);
        const double start = glOn ? wallMilliseconds() : threadCpuMilliseconds();
        host().step(1);
        if (glOn) glFinish();
        const double end = glOn ? wallMilliseconds() : threadCpuMilliseconds();
        figures.milliseconds.push_back(end - start);
        figures.mostDrawCalls =
            std::max(figures.mostDrawCalls, renderer->lastFrameStats().drawCalls);
    }
    renderer->setGLSubmission(true);
}

// The last frame is the one that leaves: it also renders both screens into the transition
// mask's pictures (that frame is the mask's, measured in bench_pieces), so it is reported apart.
void report(benchmark::State& state, FrameFigures figures) {
    std::vector<double>& ms = figures.milliseconds;
    if (ms.size() < 2) return;
    state.counters["leavingFrameMs"] = ms.back();
    ms.pop_back();
    double total = 0;
    for (double frame : ms) total += frame;
    state.counters["meanFrameMs"] = total / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["busiestFrameMs"] = ms.back();
    state.counters["p99FrameMs"] = ms[ms.size() * 99 / 100];
    state.counters["medianFrameMs"] = ms[ms.size() / 2];
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["drawCalls"] = figures.mostDrawCalls;
}

// A reset director drains the pool, so the scene is made after it.
template <class S>
S* freshScene(S* (*make)(bool)) {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
    UserDataManager::resetForTesting();
    S* scene = make(false);
    Director::getInstance()->runWithScene(scene);
    return scene;
}

bool leftTheTutorial() {
    Scene* running = Director::getInstance()->getRunningScene();
    return running && std::string(running->className()) == "GameTransitionMask";
}

void walkBasic(FrameFigures& figures, bool glOn) {
    GameTeachingScene* scene = freshScene(&GameTeachingScene::scene);
    GameTeachingLayer* layer = scene->getTeachingLayer();
    int pullFrame = -1;
    Vec2 from;
    walk(
        figures, glOn,
        [&](int frame) {
            GamePlayCarrot* carrot = layer->getCarrot();
            if (pullFrame < 0 && layer->isTouchEnabled() && carrot &&
                carrot->getGrowthStage() == CarrotGrowthStageTypeMature) {
                from = carrot->getPosition() + Vec2(0, 40);
                touch(&TouchDispatcher::touchesBegan, from);
                pullFrame = frame;
            } else if (pullFrame >= 0 && frame == pullFrame + 1) {
                touch(&TouchDispatcher::touchesMoved, from + Vec2(0, 45));
                touch(&TouchDispatcher::touchesEnded, from + Vec2(0, 45));
                pullFrame = -1;
            }
        },
        leftTheTutorial);
}

void walkItem(FrameFigures& figures, bool glOn) {
    GameItemTeachingScene* scene = freshScene(&GameItemTeachingScene::scene);
    GameItemTeachingLayer* layer = scene->getTeachingLayer();
    bool touched = false;
    walk(
        figures, glOn,
        [&](int) {
            Vec2 snail = layer->getSnail()->getPosition();
            if (!touched && layer->isTouchEnabled() && snail.x < 320) {
                touch(&TouchDispatcher::touchesBegan, snail);
                touch(&TouchDispatcher::touchesEnded, snail);
                touched = true;
            }
        },
        leftTheTutorial);
}

void walkTime(FrameFigures& figures, bool glOn) {
    GameTimeTeachingScene* scene = freshScene(&GameTimeTeachingScene::scene);
    GameTimeTeachingLayer* layer = scene->getTeachingLayer();
    const Vec2 button(570, 888);
    int firstTap = -1;
    walk(
        figures, glOn,
        [&](int frame) {
            const bool open = layer->getItemMenu() && layer->getItemMenu()->isEnabled();
            const int step = layer->getTeachingStep();
            const bool tapNow = open && (step == 2 || (step == 4 && firstTap < 0) ||
                                         (step == 4 && frame == firstTap + 36));
            if (!tapNow) return;
            touch(&TouchDispatcher::touchesBegan, button);
            touch(&TouchDispatcher::touchesEnded, button);
            if (step == 4 && firstTap < 0) firstTap = frame;
        },
        leftTheTutorial);
}

template <void (*Walk)(FrameFigures&, bool)>
void BM_TeachingWalk(benchmark::State& state) {
    host();
    FrameFigures figures;
    for (auto _ : state) Walk(figures, state.range(0) != 0);
    report(state, figures);
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
}

}  // namespace

// Argument 0: engine side (GL submission off); 1: GL on with glFinish.
BENCHMARK_TEMPLATE(BM_TeachingWalk, walkBasic)
    ->ArgName("gl")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_TeachingWalk, walkItem)
    ->ArgName("gl")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_TeachingWalk, walkTime)
    ->ArgName("gl")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

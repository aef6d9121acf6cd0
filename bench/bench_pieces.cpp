// Frames of the game's pieces on the off-screen GL host, on the shipped tables and art: the
// transition mask's entry frame (two scenes rendered into window-sized images) and its
// per-tick composite, against a plain frame of the same scene; and a play frame with a full
// field of carrots, the time bar and the status badge. Wall time includes llvmpipe's fill,
// so compare the figures of one run with each other; draw calls are exact.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GamePlayCarrot.h"
#include "GamePlayStatusView.h"
#include "GamePlayTimeProgressBar.h"
#include "GameTransitionMask.h"
#include "engine/base/Boxes.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

platform::HeadlessHost& host() {
    static platform::HeadlessHost instance;
    if (!instance.isStarted()) {
        FileUtils& files = FileUtils::getInstance();
        files.setResourceRoot(CF_SOURCE_DIR);
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        instance.start(640, 1136);
        auto pages = std::filesystem::path(CF_SOURCE_DIR) / "resources/pages";
        for (const auto& entry : std::filesystem::directory_iterator(pages)) {
            if (entry.path().extension() != ".plist" || entry.path().stem() == "index") continue;
            TextureCache::getInstance()->addImageRegionIndex("pages/" +
                                                             entry.path().filename().string());
        }
    }
    return instance;
}

void freshDirector() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
}

Scene* screen(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    for (int i = 0; i < 12; ++i) {
        if (Sprite* sprite = Sprite::create("playui_pointer.png")) {
            sprite->setPosition(60.0f + 45 * i, 300.0f + 30 * i);
            scene->addChild(sprite);
        }
    }
    return scene;
}

void reportDrawCalls(benchmark::State& state) {
    state.counters["drawCalls"] = host().renderer()->lastFrameStats().drawCalls;
}

void BM_TransitionMaskEntryFrame(benchmark::State& state) {
    host();
    for (auto _ : state) {
        state.PauseTiming();
        freshDirector();
        Director::getInstance()->runWithScene(screen(Color4B{200, 40, 40, 255}));
        host().step(1);
        Director::getInstance()->replaceScene(
            GameTransitionMask::create(1.6f, screen(Color4B{40, 40, 200, 255})));
        state.ResumeTiming();
        host().step(1);
    }
    reportDrawCalls(state);
    freshDirector();
}
BENCHMARK(BM_TransitionMaskEntryFrame)->Unit(benchmark::kMillisecond);

// A transition whose shapes move slowly enough to measure thousands of its ticks.
void BM_TransitionMaskTick(benchmark::State& state) {
    host();
    freshDirector();
    Director::getInstance()->runWithScene(screen(Color4B{200, 40, 40, 255}));
    host().step(1);
    Director::getInstance()->replaceScene(
        GameTransitionMask::create(100000.0f, screen(Color4B{40, 40, 200, 255})));
    host().step(2);
    for (auto _ : state) host().step(1);
    reportDrawCalls(state);
    freshDirector();
}
BENCHMARK(BM_TransitionMaskTick)->Unit(benchmark::kMillisecond);

void BM_PlainFrame(benchmark::State& state) {
    host();
    freshDirector();
    Director::getInstance()->runWithScene(screen(Color4B{200, 40, 40, 255}));
    host().step(1);
    for (auto _ : state) host().step(1);
    reportDrawCalls(state);
    freshDirector();
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

// Fourteen carrots that live for ever (each replanted when it dies), the bobbing time bar
// and a running status badge: the pieces of a busy play frame.
class Field : public GamePlayCarrotDelegate {
public:
    explicit Field(Scene* scene) : m_scene(scene) {
        for (int i = 0; i < 14; ++i) plant(i);
    }
    void onCarrotMature(GamePlayCarrot*) override {}
    void onCarrotDie(GamePlayCarrot* carrot) override {
        int hole = carrot->getHoleIndex();
        carrot->removeFromParent();
        plant(hole);
    }
    void onCarrotPulledOut(GamePlayCarrot*) override {}

private:
    void plant(int hole) {
        GamePlayCarrot* carrot = GamePlayCarrot::carrot(String::create("1"));
        if (!carrot) return;
        carrot->setHoleIndex(hole);
        carrot->setDelegate(this);
        carrot->setPosition(80.0f + 120 * (hole % 5), 230.0f + 170 * (hole / 5));
        m_scene->addChild(carrot, hole / 5);
        carrot->born();
    }
    Scene* m_scene;
};

void BM_PlayPiecesFrame(benchmark::State& state) {
    host();
    freshDirector();
    Scene* scene = Scene::create();
    Field field(scene);
    GamePlayTimeProgressBar* bar = GamePlayTimeProgressBar::layer();
    bar->setProgressPosition(320, 1080);
    scene->addChild(bar, 7);
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    view->setPosition(85, 1000);
    scene->addChild(view, 7);
    Director::getInstance()->runWithScene(scene);
    bar->startAnimated();
    view->addStatusWithTypeID(String::create("2"));
    host().step(1);
    double engineMilliseconds = 0;
    for (auto _ : state) {
        host().step(1);
        engineMilliseconds += host().renderer()->lastFrameStats().engineMilliseconds;
    }
    reportDrawCalls(state);
    state.counters["rendererMsPerFrame"] =
        state.iterations() ? engineMilliseconds / static_cast<double>(state.iterations()) : 0;
    freshDirector();
}
BENCHMARK(BM_PlayPiecesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

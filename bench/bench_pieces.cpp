// Frames of the game's pieces on the off-screen GL host, on the shipped tables and art: the
// transition mask's entry frame (two scenes rendered into window-sized images) and its
// per-tick composite, against a plain frame of the same scene; a play frame with a full
// field of carrots, the time bar and the status badge; and the whole play field stacked as a
// round stacks it (background, fence, hole backs, rows of rims and carrots, bottle, HUD).
// Wall time includes llvmpipe's fill, so compare the figures of one run with each other;
// draw calls are exact.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GamePlayCarrot.h"
#include "GamePlayStatusView.h"
#include "GamePlayTimeProgressBar.h"
#include "GameTransitionMask.h"
#include "MapTypeManager.h"
#include "engine/base/Boxes.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "BenchHost.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

platform::HeadlessHost& host() { return benchHost(); }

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

// Carrots of one kind live in step, so the last frame alone may catch them all popping out
// or shrunk away: the play benchmarks report the most draw calls of any frame they drew.
void measurePlayFrames(benchmark::State& state) {
    double engineMilliseconds = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        host().step(1);
        const auto& stats = host().renderer()->lastFrameStats();
        engineMilliseconds += stats.engineMilliseconds;
        mostDrawCalls = std::max(mostDrawCalls, stats.drawCalls);
    }
    state.counters["drawCalls"] = mostDrawCalls;
    state.counters["rendererMsPerFrame"] =
        state.iterations() ? engineMilliseconds / static_cast<double>(state.iterations()) : 0;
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
    measurePlayFrames(state);
    freshDirector();
}
BENCHMARK(BM_PlayPiecesFrame)->Unit(benchmark::kMillisecond);

Sprite* fieldSprite(Node* parent, const char* image, Vec2 position, float scale, int z) {
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Vec2(0.5f, 0));
    sprite->setPosition(position.x, position.y);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

// The largest map, every hole holding a carrot of a different kind, in the layers and
// z-orders of a round: the play frame the draw-call budget is about.
void BM_PlayFieldFrame(benchmark::State& state) {
    host();
    freshDirector();
    MapTypeData* map = MapTypeManager::sharedMapTypeManager()->mapTypeDataByID("3");
    if (!map) {
        state.SkipWithError("no map 3 in MapType.plist");
        return;
    }
    Scene* scene = Scene::create();
    Layer* play = Layer::create();
    scene->addChild(play);
    Layer* back = Layer::create();
    play->addChild(back, 1);
    if (Sprite* picture = Sprite::create("front_morning.jpg")) {
        picture->setAnchorPoint(Vec2(0, 0));
        back->addChild(picture);
    }
    fieldSprite(back, "play_front_fence_morning.png", Vec2(320, 700), 1, 1);
    Layer* holeBacks = Layer::create();
    play->addChild(holeBacks, 2);
    Layer* fronts = Layer::create();
    play->addChild(fronts, 3);
    for (unsigned i = 0; i < map->holeCount(); ++i) {
        HoleTypeData* hole = map->getHoleAtIndex(i);
        const int row = static_cast<int>(hole->getRow());
        fieldSprite(holeBacks, "hole_back_morning.png", hole->getHoleBackPos(), hole->getScale(),
                    0);
        fieldSprite(fronts, "hole_front_morning.png", hole->getHoleFrontPos(), hole->getScale(),
                    2 * row);
        GamePlayCarrot* carrot =
            GamePlayCarrot::carrot(String::create(std::to_string(i % 11 + 1)), 1000, 1);
        if (!carrot) continue;
        carrot->setPosition(hole->getCarrotPos().x, hole->getCarrotPos().y);
        carrot->setBaseScale(hole->getScale());
        fronts->addChild(carrot, 2 * row - 1);
        carrot->born();
    }
    fieldSprite(play, "bottle_morning.png", Vec2(73, 665), 1, 4);
    fieldSprite(play, "bottle_leaf_morning.png", Vec2(77, 629), 1, 5);
    GamePlayTimeProgressBar* bar = GamePlayTimeProgressBar::layer();
    bar->setProgressPosition(320, 1080);
    play->addChild(bar, 7);
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    view->setPosition(85, 1000);
    play->addChild(view, 7);
    if (LabelBMFont* score = LabelBMFont::create("12800", "score.fnt")) {
        score->setPosition(200, 990);
        play->addChild(score, 7);
    }
    Director::getInstance()->runWithScene(scene);
    bar->startAnimated();
    view->addStatusWithTypeID(String::create("2"));
    // Past the pop-out and the growing: every carrot mature (for as long as the run lasts),
    // its glow shown.
    host().step(120);
    measurePlayFrames(state);
    freshDirector();
}
BENCHMARK(BM_PlayFieldFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

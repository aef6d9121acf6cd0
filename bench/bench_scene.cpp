// Engine-side cost of frames on busy scene trees, as the main thread's CPU with GL submission
// off (the renderer batches every sprite, nothing goes to GL): a whole main-loop frame
// (actions, scheduler, visit, batching) on layers of moving sprites; the visit of such a tree
// whose nodes all moved, so every transform is recomputed; 10,000 sprites with running
// actions, the whole engine frame; and a tap through many touch handlers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

platform::HeadlessHost& host() {
    static platform::HeadlessHost instance;
    if (!instance.isStarted()) {
        FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) +
                                                 "/tests/fixtures/render");
        instance.start(640, 1136);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    }
    return instance;
}

// The director with the host's renderer, GL submission off.
Renderer& engineOnly() {
    Director* director = Director::getInstance();
    director->reset();
    Renderer* renderer = host().renderer();
    director->setRenderer(renderer);
    renderer->setGLSubmission(false);
    return *renderer;
}

void done() {
    host().renderer()->setGLSubmission(true);
    Director::getInstance()->reset();
}

class TickingSprite : public Sprite {
public:
    void update(float) override { ++m_ticks; }
    int m_ticks = 0;
};

Sprite* sprite(int i) {
    auto* node = new TickingSprite();
    SpriteFrame* frame =
        SpriteFrameCache::getInstance()->spriteFrameByName(i % 2 ? "carrot.png" : "quad.png");
    node->initWithSpriteFrame(frame);
    node->autorelease();
    return node;
}

// `groups` layers of 20 sprites each; every sprite moves forever, every fifth one is updated.
Scene* buildScene(int groups) {
    Scene* scene = Scene::create();
    for (int g = 0; g < groups; ++g) {
        Layer* layer = Layer::create();
        scene->addChild(layer, g % 3);
        for (int i = 0; i < 20; ++i) {
            Sprite* node = sprite(i);
            node->setPosition(float(i * 30), float((g * 40) % 1136));
            layer->addChild(node, i % 4 - 1);
            node->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
            if (i % 5 == 0) node->scheduleUpdate();
        }
    }
    return scene;
}

void BM_MainLoopBusyScene(benchmark::State& state) {
    engineOnly();
    Director* director = Director::getInstance();
    director->runWithScene(buildScene(static_cast<int>(state.range(0))));
    for (auto _ : state) director->mainLoop(1.0f / 60);
    state.counters["nodes"] = static_cast<double>(state.range(0) * 21 + 1);
    state.counters["quads"] = host().renderer()->lastFrameStats().quads;
    done();
}
BENCHMARK(BM_MainLoopBusyScene)->Arg(5)->Arg(25);

void BM_VisitMovedScene(benchmark::State& state) {
    Renderer& renderer = engineOnly();
    Scene* scene = buildScene(static_cast<int>(state.range(0)));
    Director::getInstance()->runWithScene(scene);
    std::vector<Node*> nodes;
    for (Node* layer : scene->getChildren())
        for (Node* node : layer->getChildren()) nodes.push_back(node);
    float dx = 1;
    for (auto _ : state) {
        // Every node moves, so every transform is computed again by the walk.
        state.PauseTiming();
        dx = -dx;
        for (Node* node : nodes) node->setPosition(node->getPosition().x + dx, 100);
        state.ResumeTiming();
        renderer.beginFrame();
        scene->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
    }
    state.counters["quads"] = renderer.lastFrameStats().quads;
    done();
}
BENCHMARK(BM_VisitMovedScene)->Arg(5)->Arg(25);

// 10,000 sprites each running a repeat-forever sequence of moves, scales, fades and turns: the
// engine's whole frame (actions, scheduler, visit, batching), budget 0.5 ms.
void BM_TenThousandActingSpritesFrame(benchmark::State& state) {
    engineOnly();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    for (int i = 0; i < 10000; ++i) {
        Sprite* node = sprite(i);
        node->setPosition(float((i * 37) % 640), float((i * 91) % 1136));
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.3f, Vec2(10, 5)), ScaleBy::create(0.2f, 1.1f),
                              FadeTo::create(0.25f, static_cast<std::uint8_t>(i % 256)),
                              RotateBy::create(0.2f, 15), MoveBy::create(0.3f, Vec2(-10, -5))})));
    }
    director->runWithScene(scene);
    for (auto _ : state) director->mainLoop(1.0f / 60);
    state.counters["quads"] = host().renderer()->lastFrameStats().quads;
    // The two frames share one atlas page, as a real screen's sprites do: they batch.
    state.counters["drawCalls"] = host().renderer()->lastFrameStats().drawCalls;
    done();
}
BENCHMARK(BM_TenThousandActingSpritesFrame)->Unit(benchmark::kMillisecond);

class Button : public Layer {
public:
    bool touchBegan(Touch* touch) override { return touch->getLocation().x < 0; }
};

void BM_TapThroughHandlers(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    for (int i = 0; i < state.range(0); ++i) {
        auto* button = new Button();
        button->init();
        button->autorelease();
        button->setTouchMode(TouchMode::OneByOne);
        button->setTouchPriority(i % 3 - 1);
        button->setTouchEnabled(true);
        scene->addChild(button);
    }
    director->runWithScene(scene);
    TouchDispatcher* touches = director->getTouchDispatcher();
    const std::vector<int> ids{1};
    const std::vector<Vec2> at{{100, 100}};
    for (auto _ : state) {
        touches->touchesBegan(ids, at);
        touches->touchesEnded(ids, at);
    }
    director->reset();
}
BENCHMARK(BM_TapThroughHandlers)->Arg(10)->Arg(50);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host().stop();
    return 0;
}

// Engine-side cost of a frame on a busy scene tree: the action manager, the scheduler, the
// visit walk (draw calls are empty here: the GL side is measured with the renderer) and
// touch dispatch through many registered handlers.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

Renderer& noRenderer() {
    alignas(std::max_align_t) static unsigned char storage[1];
    return *reinterpret_cast<Renderer*>(storage);
}

class Ticking : public Node {
public:
    void update(float) override { ++m_ticks; }
    int m_ticks = 0;
};

// `groups` layers of 20 nodes each; every node moves forever, every fifth one is updated.
Scene* buildScene(int groups) {
    Scene* scene = Scene::create();
    for (int g = 0; g < groups; ++g) {
        Layer* layer = Layer::create();
        scene->addChild(layer, g % 3);
        for (int i = 0; i < 20; ++i) {
            auto* node = new Ticking();
            node->init();
            node->autorelease();
            node->setContentSize(Size(40, 40));
            node->setPosition(float(i * 30), float(g * 40));
            layer->addChild(node, i % 4 - 1);
            node->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
            if (i % 5 == 0) node->scheduleUpdate();
        }
    }
    return scene;
}

void BM_MainLoopBusyScene(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    director->runWithScene(buildScene(static_cast<int>(state.range(0))));
    for (auto _ : state) director->mainLoop(1.0f / 60);
    state.counters["nodes"] = static_cast<double>(state.range(0) * 21 + 1);
    director->reset();
}
BENCHMARK(BM_MainLoopBusyScene)->Arg(5)->Arg(25);

void BM_VisitBusyScene(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = buildScene(static_cast<int>(state.range(0)));
    director->runWithScene(scene);
    for (auto _ : state) scene->visit(noRenderer(), AffineTransform::identity());
    director->reset();
}
BENCHMARK(BM_VisitBusyScene)->Arg(5)->Arg(25);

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

BENCHMARK_MAIN();

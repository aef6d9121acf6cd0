// Per-frame cost of the action manager and the scheduler with many busy nodes.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

// A fixed step makes every iteration advance the same simulated time, however long the real update
// takes.
constexpr float kFrame = 1.0f / 60;

class Ticker : public Node {
public:
    // The body is one addition, so the measured time is mostly the scheduler's own dispatch.
    void tick(float dt) { m_total += dt; }
    float m_total = 0;
};

// A running parent with `count` children; each child gets what `prepare` gives it.
template <class Child, class Prepare>
Ref<Node> makeTree(int count, Prepare prepare) {
    Ref<Node> root = Node::create();
    // Entered by hand, since the tree is never given to the director as a scene, and before any
    // child joins.
    root->onEnter();
    for (int i = 0; i < count; ++i) {
        auto* child = new Child();
        root->addChild(child);
        // Drops the reference from `new`; the parent's keeps the child alive for `prepare`.
        child->release();
        prepare(child, i);
    }
    // Frees the temporaries of the build here, outside the timed loop.
    AutoreleasePool::current().drain();
    return root;
}

void BM_ActionsFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Ref<Node> root = makeTree<Node>(static_cast<int>(state.range(0)), [](Node* n, int i) {
        // One cycle lasts 1.25 s, about 75 frames, and its two moves cancel out.
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(10, 5)), ScaleBy::create(0.2f, 1.1f),
                             FadeTo::create(0.25f, static_cast<std::uint8_t>(i % 256)),
                             RotateBy::create(0.2f, 15), MoveBy::create(0.3f, Vec2(-10, -5)))));
    });
    for (auto _ : state) {
        // Both are updated directly, so no visiting or drawing is timed.
        director->getActionManager()->update(kFrame);
        director->getScheduler()->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    root->cleanup();
    root->removeAllChildren();
    director->reset();
}
BENCHMARK(BM_ActionsFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SchedulerFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Ref<Node> root = makeTree<Ticker>(static_cast<int>(state.range(0)), [](Ticker* t, int i) {
        // Intervals of 0, 0.05, 0.10 and 0.15 s spread the load: the last three are due about
        // every 3, 6 and 9 frames.
        t->schedule(schedule_selector(Ticker::tick), (i % 4) * 0.05f);
    });
    for (auto _ : state) director->getScheduler()->update(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Cleans up while the root still holds its children.
    root->cleanup();
    root->removeAllChildren();
    director->reset();
}
BENCHMARK(BM_SchedulerFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include "engine/scene/TransitionScene.h"

#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

class TransitionSceneTest : public EngineTest {
protected:
    Director* director = Director::getInstance();
    TouchDispatcher* touches() { return director->getTouchDispatcher(); }
};

// Notes whether touch dispatch is on when its transition has finished.
class IncomingScene : public Recording<Scene> {
public:
    bool dispatchOnAtEntryFinished = false;
    // The flag is stored before the base class logs the event, so it holds the dispatch state at
    // the moment of the call.
    void onEnterTransitionDidFinish() override {
        dispatchOnAtEntryFinished =
            Director::getInstance()->getTouchDispatcher()->isDispatchEvents();
        Recording<Scene>::onEnterTransitionDidFinish();
    }
};

class Ticking : public Recording<Node> {
public:
    int updates = 0;
    void update(float) override { ++updates; }
};

Recording<TransitionScene>* makeTransition(Scene* in, std::vector<std::string>* log) {
    auto* transition = new Recording<TransitionScene>();
    EXPECT_TRUE(transition->initWithDuration(1.6f, in));
    transition->autorelease();
    transition->name = "transition";
    transition->log = log;
    return transition;
}

// The incoming scene enters once, when the transition starts, and is told at the end only that the
// transition has finished. The outgoing scene is told at the start that its exit begins, but exits
// and is cleaned up only after the handover.
TEST_F(TransitionSceneTest, EntersTheIncomingSceneAtOnceAndHandsOverWhenFinished) {
    bool outDestroyed = false, transitionDestroyed = false;
    auto* out = makeRecording<Scene>("out", &events);
    out->destroyed = &outDestroyed;
    auto* outNode = new Ticking();
    outNode->init();
    outNode->autorelease();
    out->addChild(outNode);
    director->runWithScene(out);
    outNode->scheduleUpdate();

    auto* in = new IncomingScene();
    in->init();
    in->autorelease();
    in->name = "in";
    in->log = &events;
    auto* transition = makeTransition(in, &events);
    transition->destroyed = &transitionDestroyed;
    EXPECT_EQ(transition->getOutScene(), out);
    EXPECT_EQ(transition->getInScene(), in);
    EXPECT_FLOAT_EQ(transition->getDuration(), 1.6f);

    events.clear();
    director->replaceScene(transition);
    frame();
    EXPECT_EQ(director->getRunningScene(), transition);
    EXPECT_EQ(events, (std::vector<std::string>{"transition.enter", "out.exitStart", "in.enter",
                                                "transition.entered"}));
    EXPECT_FALSE(touches()->isDispatchEvents());
    EXPECT_TRUE(out->isRunning()) << "the outgoing scene goes on until it is hidden";
    // The count is taken with the transition already running, so one more update in the next frame
    // shows that the outgoing scene is still scheduled.
    const int updatesBefore = outNode->updates;
    frame();
    EXPECT_EQ(outNode->updates, updatesBefore + 1);

    // Both scenes are drawn, outgoing first.
    RecordingFrameRenderer renderer(&events);
    director->setRenderer(&renderer);
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"beginFrame", "transition.draw", "out.draw",
                                                "in.draw", "endFrame"}));
    // The renderer is a local object and the director outlives this test. Detaching it also keeps
    // drawing entries out of the event list compared after finish().
    director->setRenderer(nullptr);

    transition->hideOutShowIn();
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(in->isVisible());

    events.clear();
    transition->finish();
    frame();
    EXPECT_EQ(director->getRunningScene(), in);
    EXPECT_EQ(events,
              (std::vector<std::string>{"transition.exitStart", "transition.exit", "out.exit",
                                        "in.entered", "transition.cleanup", "out.cleanup"}));
    EXPECT_TRUE(in->dispatchOnAtEntryFinished);
    EXPECT_TRUE(touches()->isDispatchEvents());
    EXPECT_TRUE(transitionDestroyed);
    EXPECT_TRUE(outDestroyed);
    EXPECT_TRUE(in->isRunning());
}

// finish() is called from a selector scheduled on the transition, so the object being replaced
// still has its own callback on the stack.
TEST_F(TransitionSceneTest, FinishingFromAnActionOfTheTransitionItselfIsSafe) {
    struct Finisher : public TransitionScene {
        void tick(float) { finish(); }
    };
    director->runWithScene(Scene::create());
    Scene* in = Scene::create();
    auto* transition = new Finisher();
    transition->initWithDuration(0.1f, in);
    transition->autorelease();
    director->replaceScene(transition);
    frame();
    transition->scheduleOnce(schedule_selector(Finisher::tick), 0);
    frame(2);
    EXPECT_EQ(director->getRunningScene(), in);
    EXPECT_TRUE(touches()->isDispatchEvents());
}

TEST_F(TransitionSceneTest, RefusesAMissingOrRunningIncomingScene) {
    LogCapture capture;
    Scene* running = Scene::create();
    director->runWithScene(running);
    EXPECT_EQ(TransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionScene::create(1, running), nullptr);
    EXPECT_EQ(capture.assertions(),
              (std::vector<std::string>{"TransitionScene: incoming scene is null",
                                        "TransitionScene: incoming scene is already running"}));
}

TEST_F(TransitionSceneTest, AnotherChangeCutsATransitionShortWithoutLeavingScenesRunning) {
    // The Refs keep both scenes alive past the replacement, because isRunning() is read from them
    // afterwards.
    Ref<Scene> out = makeRecording<Scene>("out", &events);
    director->runWithScene(out);
    Ref<Scene> in = makeRecording<Scene>("in", &events);
    director->replaceScene(makeTransition(in, &events));
    frame();
    auto* other = makeRecording<Scene>("other", &events);
    // Clearing here drops the entries of the first change, so the last entry checked below belongs
    // to the second one.
    events.clear();
    director->replaceScene(other);
    frame();
    EXPECT_EQ(director->getRunningScene(), other);
    EXPECT_FALSE(in->isRunning());
    EXPECT_FALSE(out->isRunning());
    EXPECT_TRUE(touches()->isDispatchEvents());
    EXPECT_EQ(events.back(), "other.entered");
    director->reset();
}

}  // namespace

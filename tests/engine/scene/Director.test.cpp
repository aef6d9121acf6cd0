/*
 * Drives the scene director one frame at a time and checks what it does to scenes, listeners, the
 * object pool, the renderer, the clock and the window mapping. Recording scenes, nodes, listeners
 * and renderers append strings to the fixture's one shared event list, so a test clears it just
 * before the step it examines and then compares the whole sequence. With no scene running,
 * runWithScene takes effect at once, while replaceScene only leaves a request that the next
 * frame() carries out. Tests about leaks compare live object counts taken after a frame, when the
 * pool has been drained.
 */
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LifecycleListener.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/system/DeviceClock.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

class DirectorTest : public EngineTest {
protected:
    // Read when the fixture is constructed, which GoogleTest does before SetUp, so the tests rely
    // on the director staying the same object through set-up.
    Director* director = Director::getInstance();
};

// Writes each callback into a log it does not own, so the vector must outlive the listener. At
// frame end it also samples the pool, which shows whether listeners are told before or after the
// drain.
class RecordingListener : public LifecycleListener {
public:
    explicit RecordingListener(std::vector<std::string>* log) : m_log(log) {}
    void onFrameEnd() override {
        m_log->push_back("frameEnd");
        // Overwritten at each frame end, so a test reads the count of the last frame only.
        pendingAtFrameEnd = AutoreleasePool::current().objectCount();
    }
    void onEnterBackground() override { m_log->push_back("background"); }
    void onEnterForeground() override { m_log->push_back("foreground"); }
    void onExit() override { m_log->push_back("exit"); }
    std::size_t pendingAtFrameEnd = 0;

private:
    std::vector<std::string>* m_log;
};

// A scene of a few nodes with an action and a selector, like a small screen.
Recording<Scene>* makeScreen(const std::string& name, std::vector<std::string>* log, int* steps) {
    // The result is a plain pointer that each test hands to the director, directly or inside a
    // transition, before it runs the next frame.
    auto* scene = makeRecording<Scene>(name, log);
    Layer* layer = Layer::create();
    // Makes the layer register with the touch dispatcher once its scene is entered, so the
    // delegate count tells how many screens are still registered.
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    for (int i = 0; i < 3; ++i) {
        Node* node = Node::create();
        // The action starts before the node belongs to a running scene. The three nodes share one
        // counter, so a frame of a running screen adds 3 to it.
        node->runAction(CountingAction::create(steps));
        layer->addChild(node, i, i);
    }
    return scene;
}

TEST_F(DirectorTest, ReplaceSceneEndsTheOldSceneAndEntersTheNewOneAtTheNextFrame) {
    int steps = 0;
    bool oldDestroyed = false;
    auto* first = makeScreen("old", &events, &steps);
    // The scene reports its destruction through this flag. The test needs it because the pointer
    // in first must not be followed once the scene is freed.
    first->destroyed = &oldDestroyed;
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), first);
    frame();
    auto* second = makeScreen("new", &events, &steps);
    events.clear();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "the change waits for the frame";
    EXPECT_EQ(director->getNextScene(), second);
    frame();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(events, (std::vector<std::string>{"old.exitStart", "old.exit", "old.cleanup",
                                                "new.enter", "new.entered"}));
    EXPECT_TRUE(oldDestroyed);
    // One screen has one touch layer: 2 would mean the old one stayed registered, 0 that the new
    // one never was.
    EXPECT_EQ(director->getTouchDispatcher()->standardDelegateCount(), 1u)
        << "the old layer unregistered, the new one registered";
}

TEST_F(DirectorTest, ThePoolDrainsEveryFrameAndReplacedScenesLeaveNothingBehind) {
    RecordingListener listener(&events);
    director->addLifecycleListener(&listener);
    int steps = 0;
    director->runWithScene(makeScreen("a", &events, &steps));
    frame();
    EXPECT_EQ(AutoreleasePool::current().objectCount(), 0u);
    // Taken after a frame with the pool empty, so it counts one screen and the engine's own
    // objects, with no garbage waiting to be freed.
    const long withOneScreen = Object::liveObjectCount();

    for (const char* name : {"b", "c", "d"}) {
        director->replaceScene(makeScreen(name, &events, &steps));
        // Nobody keeps this node, so only the pool holds it. If the frame failed to drain, the
        // live count below would come out too high.
        Node::create();  // garbage of the frame
        frame();
        EXPECT_GT(listener.pendingAtFrameEnd, 0u) << "listeners run before the drain";
        EXPECT_EQ(AutoreleasePool::current().objectCount(), 0u);
        EXPECT_EQ(Object::liveObjectCount(), withOneScreen) << name;
    }
    director->removeLifecycleListener(&listener);
    // Lets go of the last screen too, so the count must fall from one screen's worth to the
    // baseline of no screen at all.
    director->reset();
    EXPECT_EQ(Object::liveObjectCount(), testsupport::liveObjectBaseline());
}

TEST_F(DirectorTest, ASceneReplacedBeforeItRanIsCleanedUpAndFreed) {
    // Each screen's nodes run an action from the moment they are made; a screen dropped
    // without a cleanup would stay alive through them.
    int steps = 0;
    director->runWithScene(makeScreen("a", &events, &steps));
    frame();
    const long withOneScreen = Object::liveObjectCount();

    bool droppedFreed = false;
    auto* dropped = makeScreen("b", &events, &steps);
    dropped->destroyed = &droppedFreed;
    auto* replacement = makeScreen("c", &events, &steps);
    events.clear();
    director->replaceScene(dropped);
    director->replaceScene(replacement);
    frame();
    EXPECT_TRUE(droppedFreed);
    // The dropped scene never entered, so it gets a cleanup but no exit events, and it gets it
    // before the running scene starts to leave.
    EXPECT_EQ(events, (std::vector<std::string>{"b.cleanup", "a.exitStart", "a.exit", "a.cleanup",
                                                "c.enter", "c.entered"}));
    EXPECT_EQ(Object::liveObjectCount(), withOneScreen);

    // A dropped transition takes its incoming scene along, but leaves the running scene it
    // would have left to the change that replaces it.
    bool incomingFreed = false;
    auto* incoming = makeScreen("d", &events, &steps);
    incoming->destroyed = &incomingFreed;
    auto* transition = TransitionScene::create(1, incoming);
    replacement = makeScreen("e", &events, &steps);
    events.clear();
    director->replaceScene(transition);
    director->replaceScene(replacement);
    frame();
    EXPECT_TRUE(incomingFreed);
    // The running scene exits once, for the replacement; the dropped transition adds only the
    // cleanup of the scene it was to bring in.
    EXPECT_EQ(events, (std::vector<std::string>{"d.cleanup", "c.exitStart", "c.exit", "c.cleanup",
                                                "e.enter", "e.entered"}));
    EXPECT_EQ(Object::liveObjectCount(), withOneScreen);

    // A waiting scene that the replacing transition brings in is kept.
    auto* wrapped = makeScreen("f", &events, &steps);
    transition = TransitionScene::create(1, wrapped);
    events.clear();
    director->replaceScene(wrapped);
    director->replaceScene(transition);
    frame();
    // There is no "f.cleanup", though f was the waiting scene when it was replaced. The transition
    // has only begun, so e has not finished leaving and f has not finished entering.
    EXPECT_EQ(events, (std::vector<std::string>{"e.exitStart", "f.enter"}));
    int before = steps;
    frame();
    EXPECT_GT(steps, before) << "the incoming scene's actions still run";
}

TEST_F(DirectorTest, MainLoopDrawsThroughTheRendererThenEndsTheFrame) {
    RecordingListener listener(&events);
    RecordingFrameRenderer renderer(&events);
    director->addLifecycleListener(&listener);
    director->addLifecycleListener(&listener);  // once only
    auto* scene = makeRecording<Scene>("scene", &events);
    scene->addChild(makeRecording<Node>("child", &events));
    director->runWithScene(scene);
    director->setRenderer(&renderer);
    events.clear();
    frame();
    // The repeated registration yields a single "frameEnd", and it comes after the renderer has
    // closed the frame. A parent draws before its child.
    EXPECT_EQ(events, (std::vector<std::string>{"beginFrame", "scene.draw", "child.draw",
                                                "endFrame", "frameEnd"}));
    // Without a renderer a frame draws nothing, but it still ends and tells its listeners.
    director->setRenderer(nullptr);
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"frameEnd"}));
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingUntilStartedAgain) {
    int steps = 0;
    director->runWithScene(makeScreen("s", &events, &steps));
    frame();
    ASSERT_EQ(steps, 3);
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimationRunning());
    // Five frames asked of a stopped loop move neither the actions nor the frame total, which
    // stays at the 1 counted before the stop.
    frame(5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    director->startAnimation();
    frame();
    EXPECT_EQ(steps, 6);
}

TEST_F(DirectorTest, WindowSizesAndPixelConversionUnderExactFit) {
    EXPECT_EQ(director->getWinSize(), Size(640, 1136));
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
    director->setFrameSize(320, 568);
    EXPECT_EQ(director->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
    struct Case {
        Vec2 pixel, design;
    } cases[] = {
        {{0, 0}, {0, 1136}},
        {{320, 568}, {640, 0}},
        {{160, 284}, {320, 568}},
        {{0, 568}, {0, 0}},
    };
    // Pixels count y down from the top, design units up from the bottom. At 320 x 568 a pixel is
    // two units, so (160, 284) gives x = 160 * 2 = 320 and y = 1136 - 284 * 2 = 568.
    for (const auto& c : cases) EXPECT_EQ(director->convertToDesign(c.pixel), c.design);
    // Exact fit stretches each axis on its own.
    director->setFrameSize(1080, 1920);
    // The scales now differ, 1080 / 640 = 1.6875 across and 1920 / 1136 = about 1.690 down, yet
    // the window's centre still maps to the design's centre.
    Vec2 p = director->convertToDesign(Vec2(540, 960));
    EXPECT_NEAR(p.x, 320, 1e-3);
    EXPECT_NEAR(p.y, 568, 1e-3);

    LogCapture capture;
    director->setFrameSize(0, 100);
    director->setAnimationInterval(0);
    // Both bad calls are refused whole: the earlier frame size and the interval of 1/60 stay in
    // force.
    EXPECT_EQ(director->getFrameSize(), Size(1080, 1920));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // A surface's bad size is the host's data, logged; a bad interval is the caller's misuse.
    EXPECT_EQ(capture.errors().front(), "Director::setFrameSize: bad size 0 x 100");
    EXPECT_EQ(capture.assertions(),
              std::vector<std::string>{"Director::setAnimationInterval: bad interval 0"});
}

// A window of another shape shows the whole design area undistorted, centred between bars;
// touches map through the same fit, and a touch on a bar lands outside the design area.
TEST_F(DirectorTest, ShowAllLetterboxesAndTouchesMapThroughTheSameFit) {
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    struct Case {
        Size frame;
        Rect viewport;
        Vec2 pixel, design;
    } cases[] = {
        // Wider than the design: bars left and right.
        {{1136, 1136}, {248, 0, 640, 1136}, {248, 0}, {0, 1136}},
        {{1136, 1136}, {248, 0, 640, 1136}, {568, 568}, {320, 568}},
        {{1136, 1136}, {248, 0, 640, 1136}, {100, 568}, {-148, 568}},
        // Taller: bars above and below, half scale.
        {{320, 1136}, {0, 284, 320, 568}, {0, 284}, {0, 1136}},
        {{320, 1136}, {0, 284, 320, 568}, {320, 852}, {640, 0}},
        // Exactly the design's shape: the whole window.
        {{320, 568}, {0, 0, 320, 568}, {160, 284}, {320, 568}},
    };
    // The smaller of the two axis scales is used and the rest is split into two bars. For 1136 x
    // 1136 the scales are 1.775 and 1, so the width is 640 and each bar (1136 - 640) / 2 = 248;
    // pixel x = 100 then maps to 100 - 248 = -148. For 320 x 1136 the scale is 0.5 and each bar
    // (1136 - 568) / 2 = 284.
    for (const Case& c : cases) {
        director->setFrameSize(c.frame.width, c.frame.height);
        Rect viewport = director->getViewport();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3);
        Vec2 design = director->convertToDesign(c.pixel);
        EXPECT_NEAR(design.x, c.design.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(design.y, c.design.y, 1e-3) << c.frame.width << "x" << c.frame.height;
    }
    EXPECT_EQ(director->getVisibleSize(), Size(640, 1136));
}

TEST_F(DirectorTest, AFixedClockMovesWithGameTime) {
    DeviceClock& clock = DeviceClock::getInstance();
    clock.setFixedTime(1000);
    // Sixty frames add up to one second of game time, hence 1001; the tolerance allows for the
    // rounding of the summed steps.
    frame(60);
    EXPECT_NEAR(clock.now(), 1001, 1e-4);
    // The clock is shared by the whole process, so a fixed time left set would carry over into
    // later tests.
    clock.useRealClock();
}

TEST_F(DirectorTest, EndExitsTheSceneAndTellsTheListeners) {
    RecordingListener listener(&events);
    director->addLifecycleListener(&listener);
    director->runWithScene(makeRecording<Scene>("scene", &events));
    events.clear();
    director->end();
    // No frame is run here: end() itself takes the scene through its full exit and cleanup, and
    // the listeners hear of it last.
    EXPECT_EQ(events,
              (std::vector<std::string>{"scene.exitStart", "scene.exit", "scene.cleanup", "exit"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

}  // namespace

/*
 * Checks that an Application launches once and that background and foreground changes reach the
 * app first and the Director's lifecycle listeners after it. TestApp and Store append to one
 * shared list, so comparing that list with the expected one proves both the calls and their order.
 */
#include "engine/app/Application.h"

#include <gtest/gtest.h>

#include "engine/base/LifecycleListener.h"
#include "engine/scene/Director.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

class TestApp : public Application {
public:
    // Not owned: it points at the fixture's list, which must outlive the app.
    std::vector<std::string>* log;
    bool launchResult = true;
    explicit TestApp(std::vector<std::string>* l) : log(l) {}
    bool applicationDidFinishLaunching() override {
        log->push_back("launched");
        return launchResult;
    }
    void applicationDidEnterBackground() override {
        log->push_back("app.background");
        // The loop is stopped by the app's own handler, and the test reads the effect back through
        // isAnimationRunning.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log->push_back("app.foreground");
        Director::getInstance()->startAnimation();
    }
};

class Store : public LifecycleListener {
public:
    std::vector<std::string>* log;
    explicit Store(std::vector<std::string>* l) : log(l) {}
    void onEnterBackground() override { log->push_back("store.background"); }
    void onEnterForeground() override { log->push_back("store.foreground"); }
};

class ApplicationTest : public EngineTest {};

TEST_F(ApplicationTest, LaunchesOnceAndReportsBackgroundAndForegroundToAppThenListeners) {
    TestApp app(&events);
    Store store(&events);
    Director::getInstance()->addLifecycleListener(&store);
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.run(), 0);
    // A second run returns the same result without launching again, so the list holds a single
    // "launched". The repeated background and foreground calls below likewise add nothing.
    EXPECT_EQ(app.run(), 0);
    app.enterBackground();
    app.enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimationRunning());
    app.enterForeground();
    app.enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimationRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"launched", "app.background", "store.background",
                                                "app.foreground", "store.foreground"}));
}

TEST_F(ApplicationTest, AFailedLaunchIsReportedAndNotRetried) {
    TestApp app(&events);
    app.launchResult = false;
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace

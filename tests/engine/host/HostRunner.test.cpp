#include "engine/host/HostRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

// An application that counts its launches and runs one full-design colour layer.
class CountingApplication : public Application {
public:
    int launches = 0;
    int preparations = 0;
    bool surfaceAtPreparation = true;
    void applicationWillLaunch() override {
        ++preparations;
        surfaceAtPreparation =
            Renderer::current() != nullptr && HostRunner::getInstance().isLaunched();
    }
    bool applicationDidFinishLaunching() override {
        ++launches;
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{0, 200, 0, 255}));
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

std::unique_ptr<CountingApplication>& application() {
    static std::unique_ptr<CountingApplication> app;
    return app;
}

Application* makeApplication() {
    application() = std::make_unique<CountingApplication>();
    return application().get();
}

class ForegroundListener : public Node {
public:
    int heard = 0;
    void hear(Object*) { ++heard; }
};

class Claimer : public TargetedTouchDelegate {
public:
    int began = 0, cancelled = 0;
    Vec2 at;
    bool touchBegan(Touch* touch) override {
        ++began;
        at = touch->getLocation();
        return true;
    }
    void touchCancelled(Touch*) override { ++cancelled; }
};

// The runner on the shared off-screen host: started with a counting application, its data in
// a folder of the test; stopped (and the host with it, so the next user starts it afresh).
class HostRunnerTest : public testsupport::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_previousStore = UserDefault::getInstance().getStorePath();
        m_data = std::filesystem::temp_directory_path() /
                 ("cf-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        HostStartOptions options;
        options.resourceRoot = std::string(CF_SOURCE_DIR) + "/tests/fixtures/render";
        options.dataDirectory = m_data.string();
        options.createApplication = makeApplication;
        ASSERT_TRUE(runner().start(std::move(options)));
    }
    void TearDown() override {
        runner().stop();
        host().stop();
        application().reset();
        UserDefault::getInstance().setStorePath(m_previousStore);
        RenderTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }
    static HostRunner& runner() { return HostRunner::getInstance(); }
    bool surface() {
        return runner().surfaceCreated(host().width(), host().height(), host().framebuffer());
    }

private:
    std::filesystem::path m_data;
    std::string m_previousStore;
};

TEST_F(HostRunnerTest, TheFirstSurfaceLaunchesAndLaterOnesOnlyRestore) {
    // Start made the application and let it prepare, before any surface of the run.
    ASSERT_NE(application(), nullptr);
    EXPECT_EQ(application()->preparations, 1);
    EXPECT_FALSE(application()->surfaceAtPreparation);
    EXPECT_EQ(application()->launches, 0);
    ASSERT_TRUE(surface());
    EXPECT_EQ(application()->preparations, 1);
    EXPECT_EQ(application()->launches, 1);
    EXPECT_TRUE(runner().isLaunched());

    Ref<ForegroundListener> listener = adopt(new ForegroundListener());
    NotificationCenter::getInstance()->addObserver(listener.get(),
                                                   notification_selector(ForegroundListener::hear),
                                                   "event_come_to_foreground");
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    EXPECT_EQ(application()->launches, 1) << "a recreated surface does not launch again";
    EXPECT_EQ(listener->heard, 1);
    drawFrame();
    EXPECT_TRUE(testsupport::near(pixelAt(320, 568), testsupport::rgba(0, 200, 0, 255)));
    NotificationCenter::getInstance()->removeAllObservers(listener.get());
}

TEST_F(HostRunnerTest, BackgroundCancelsFingersAndStopsTheLoopOnce) {
    ASSERT_TRUE(surface());
    Claimer claimer;
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->addTargetedDelegate(&claimer, -1000, true);
    runner().touchAtDesign(TouchPhase::Began, 1, Vec2(10, 10));
    runner().enterBackground();
    runner().enterBackground();
    EXPECT_EQ(claimer.cancelled, 1);
    EXPECT_TRUE(runner().isInBackground());
    EXPECT_FALSE(director->isAnimationRunning());
    unsigned long frames = director->getTotalFrames();
    runner().frame(1.0f / 60);
    EXPECT_EQ(director->getTotalFrames(), frames) << "no frame runs in the background";
    runner().enterForeground();
    EXPECT_FALSE(runner().isInBackground());
    runner().frame(1.0f / 60);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    director->getTouchDispatcher()->removeDelegate(&claimer);
}

// A desktop window of another shape: the portrait picture is drawn undistorted between black
// bars, and a window point maps to the design point drawn under it.
TEST_F(HostRunnerTest, ShowAllLetterboxesThePictureAndTheTouches) {
    ASSERT_TRUE(surface());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    // The 320 x 568 frame seen as a window of 640 x 568 points: half as tall as the design's
    // shape would be, so the picture is 160 pixels wide in the middle.
    runner().surfaceResized(640, 568, 320, 568);
    drawFrame();
    std::vector<std::uint8_t> pixels = host().readPixels();
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * host().width() + x) * 4];
        return testsupport::rgba(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(testsupport::near(at(160, 284), testsupport::rgba(0, 200, 0, 255)));
    EXPECT_TRUE(testsupport::near(at(40, 284), testsupport::rgba(0, 0, 0, 255))) << "left bar";
    EXPECT_TRUE(testsupport::near(at(280, 284), testsupport::rgba(0, 0, 0, 255))) << "right bar";

    Claimer claimer;
    director->getTouchDispatcher()->addTargetedDelegate(&claimer, -1000, true);
    runner().touch(TouchPhase::Began, 1, Vec2(320, 284));  // the window's centre
    EXPECT_NEAR(claimer.at.x, 320, 0.5f);
    EXPECT_NEAR(claimer.at.y, 568, 0.5f);
    runner().touch(TouchPhase::Ended, 1, Vec2(320, 284));
    director->getTouchDispatcher()->removeDelegate(&claimer);
}

TEST(HostRunnerResources, TheGivenFolderWinsThenOneBesideOrAboveTheExecutable) {
    EXPECT_EQ(findResourceRoot("mine", "/tree"), "mine");
    // The test runs from the build folder inside the source tree: the tree's own folder is the
    // one found above the executable.
    std::string found = findResourceRoot("", "/no/such/tree");
    EXPECT_TRUE(std::filesystem::is_directory(found)) << found;
    EXPECT_EQ(std::filesystem::path(found).filename(), "resources");
}

}  // namespace

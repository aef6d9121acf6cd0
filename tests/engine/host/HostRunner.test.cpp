#include "engine/host/HostRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/app/Application.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

// An application that counts its launches and runs one full-design colour layer.
class CountingApplication : public Application {
public:
    int launches = 0;
    int preparations = 0;
    int firstFramesShown = 0;
    bool surfaceAtPreparation = true;
    std::uint64_t seedAtPreparation = 0;
    LocalDateTime clockAtPreparation;
    void applicationWillLaunch() override {
        ++preparations;
        seedAtPreparation = RandomSource::getInstance().getSeed();
        clockAtPreparation = DeviceClock::getInstance().localTime();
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
    void applicationDidShowFirstFrame() override { ++firstFramesShown; }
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
        ASSERT_TRUE(start());
    }
    bool start() {
        HostStartOptions options;
        options.resourceRoot = std::string(CF_SOURCE_DIR) + "/tests/fixtures/render";
        options.dataDirectory = m_data.string();
        options.createApplication = makeApplication;
        options.seed = kSeed;
        options.clock = LocalDateTime{2027, 3, 4, 5, 6, 7};
        return runner().start(std::move(options));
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
    static constexpr std::uint64_t kSeed = 77;
    static HostRunner& runner() { return HostRunner::getInstance(); }
    bool surface() {
        return runner().surfaceCreated(host().width(), host().height(), host().framebuffer());
    }

    std::filesystem::path m_data;

private:
    std::string m_previousStore;
};

TEST_F(HostRunnerTest, TheFirstSurfaceLaunchesAndLaterOnesOnlyRestore) {
    // Start made the application and let it prepare, before any surface of the run.
    ASSERT_NE(application(), nullptr);
    EXPECT_EQ(application()->preparations, 1);
    EXPECT_FALSE(application()->surfaceAtPreparation);
    // The seed and the clock are in place before the game's first line runs.
    EXPECT_EQ(application()->seedAtPreparation, kSeed);
    EXPECT_EQ(application()->clockAtPreparation.year, 2027);
    EXPECT_EQ(application()->clockAtPreparation.second, 7);
    EXPECT_EQ(application()->launches, 0);
    ASSERT_TRUE(surface());
    EXPECT_EQ(application()->preparations, 1);
    EXPECT_EQ(application()->launches, 1);
    EXPECT_TRUE(runner().isLaunched());
    // The work the first frame leaves waits until that frame is shown, and comes once.
    runner().step();
    EXPECT_EQ(application()->firstFramesShown, 0);
    for (int i = 0; i < 3; ++i) runner().step();
    EXPECT_EQ(application()->firstFramesShown, 1);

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
    runner().step();
    EXPECT_EQ(director->getTotalFrames(), frames) << "no frame runs in the background";
    runner().enterForeground();
    EXPECT_FALSE(runner().isInBackground());
    runner().step();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    director->getTouchDispatcher()->removeDelegate(&claimer);
}

// The store does not find the director by itself: the runner attaches it, so going to the
// background saves the player's progress.
TEST_F(HostRunnerTest, StartAttachesTheStoreSoTheBackgroundSavesIt) {
    runner().stop();
    Director::getInstance()->reset();  // no listener left
    ASSERT_TRUE(start());
    ASSERT_TRUE(surface());
    UserDefault::getInstance().setIntegerForKey("runner.attached", 5);
    runner().enterBackground();
    bool saved = false;
    for (const char* slot : UserDefault::kSlotNames)
        saved = saved || std::filesystem::exists(m_data / slot);
    EXPECT_TRUE(saved) << "the background wrote no settings file into " << m_data;
    runner().enterForeground();
}

// The measured time a host hands over becomes whole steps of 1/60 s: fractions add up, a stall
// runs a few steps and drops the rest, nonsense times run nothing, and a cap holds the rest over.
TEST_F(HostRunnerTest, FrameTurnsMeasuredTimeIntoWholeSteps) {
    ASSERT_TRUE(surface());
    constexpr double step = HostRunner::kStepSeconds;
    // The first picture waits for no step to pass.
    EXPECT_EQ(runner().secondsUntilNextStep(), 0);
    EXPECT_EQ(runner().frame(0), 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Call {
        double elapsed;
        int maxSteps;
        int steps;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
    } cases[] = {
        {"one step a frame", {{step, 5, 1}, {step, 5, 1}}},
        {"a fast display adds up", {{step / 2, 5, 0}, {step / 2, 5, 1}, {step / 3, 5, 0}}},
        {"a slow display runs two", {{2 * step, 5, 2}}},
        {"a stall is capped and dropped", {{10.0, 5, 5}, {step, 5, 1}}},
        {"nonsense times run nothing", {{-1.0, 5, 0}, {nan, 5, 0}, {inf, 5, 0}, {step, 5, 1}}},
        {"a limit keeps what it did not run", {{3 * step, 2, 2}, {0, 5, 1}}},
    };
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        // A stall leaves nothing owed: each case starts square.
        runner().frame(1.0);
        int call = 0;
        for (const Call& each : c.calls) {
            unsigned long before = director->getTotalFrames();
            EXPECT_EQ(runner().frame(each.elapsed, each.maxSteps), each.steps)
                << c.name << ", call " << call;
            EXPECT_EQ(director->getTotalFrames() - before, static_cast<unsigned long>(each.steps))
                << c.name << ", call " << call;
            ++call;
        }
    }
    // A browser at 144 Hz for a second steps the game one second.
    runner().frame(1.0);
    int steps = 0;
    for (int i = 0; i < 144; ++i) steps += runner().frame(1.0 / 144);
    EXPECT_NEAR(steps, 60, 1);
    EXPECT_LE(runner().secondsUntilNextStep(), step);
}

// A turn that runs several steps shows one picture: the steps before the last draw nothing on
// the screen, and on a kept screen the last draws everything that changed since the picture
// before (a square that moved three steps is where it is now, and gone from where it was).
TEST_F(HostRunnerTest, SeveralStepsInOneFrameDrawTheScreenOnce) {
    ASSERT_TRUE(surface());
    Renderer* renderer = runner().renderer();
    ASSERT_NE(renderer, nullptr);
    // As a window's: every frame shown, into a framebuffer that keeps its pixels.
    renderer->setScreenKept(true);
    renderer->setScreenSubmission(true);
    runner().frame(0);
    LayerColor* square = LayerColor::create(Color4B{255, 0, 0, 255}, 20, 20);
    square->setPosition(100, 500);
    Director::getInstance()->getRunningScene()->addChild(square);
    // 30 points a step.
    square->runAction(
        MoveBy::create(10 * static_cast<float>(HostRunner::kStepSeconds), Vec2(300, 0)));
    runner().frame(HostRunner::kStepSeconds);
    const std::uint64_t shown = renderer->screenVersion();
    const float x = square->getPosition().x;
    EXPECT_EQ(runner().frame(3.5 * HostRunner::kStepSeconds), 3);
    EXPECT_EQ(renderer->screenVersion(), shown + 1);
    const int w = renderer->getFramebufferWidth(), h = renderer->getFramebufferHeight();
    const std::vector<std::uint8_t> pixels =
        readFramebufferPixels(renderer->getFramebuffer(), w, h);
    auto at = [&](float px, float py) {
        const auto i = (static_cast<std::size_t>(h - 1 - static_cast<int>(py * h / 1136)) * w +
                        static_cast<std::size_t>(px * w / 640)) *
                       4;
        return std::vector<std::uint8_t>(pixels.begin() + i, pixels.begin() + i + 4);
    };
    const std::vector<std::uint8_t> red{255, 0, 0, 255}, green{0, 200, 0, 255};
    EXPECT_EQ(at(x + 90 + 10, 510), red);
    for (float before : {x, x + 30, x + 60}) EXPECT_EQ(at(before + 10, 510), green) << before;
}

// One rule for points outside the design area, on every host: a finger that goes down there is
// dropped for its whole life; one that went down inside is held to the area's edges.
TEST_F(HostRunnerTest, TouchesOutsideTheDesignAreaAreDroppedOrHeldToItsEdge) {
    ASSERT_TRUE(surface());
    struct Log : TargetedTouchDelegate {
        std::vector<std::string> seen;
        void note(const char* what, Touch* touch) {
            seen.push_back(std::string(what) + std::to_string(touch->getId()) + "@" +
                           std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                           std::to_string(static_cast<int>(touch->getLocation().y)));
        }
        bool touchBegan(Touch* touch) override {
            note("down", touch);
            return true;
        }
        void touchMoved(Touch* touch) override { note("move", touch); }
        void touchEnded(Touch* touch) override { note("up", touch); }
        void touchCancelled(Touch* touch) override { note("cancel", touch); }
    } log;
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->addTargetedDelegate(&log, -1000, true);
    const struct {
        int finger;
        Vec2 down, move, up;
        std::vector<std::string> seen;
    } cases[] = {
        {1, Vec2(-40, 500), Vec2(100, 500), Vec2(120, 500), {}},
        {2, Vec2(700, 500), Vec2(600, 500), Vec2(600, 500), {}},
        {3, Vec2(300, 1200), Vec2(300, 1000), Vec2(300, 900), {}},
        {4,
         Vec2(100, 500),
         Vec2(-80, 1300),
         Vec2(900, -5),
         {"down4@100,500", "move4@0,1136", "up4@640,0"}},
        {5,
         Vec2(0, 1136),
         Vec2(640, 0),
         Vec2(640, 0),
         {"down5@0,1136", "move5@640,0", "up5@640,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finger);
        log.seen.clear();
        runner().touchAtDesign(TouchPhase::Began, c.finger, c.down);
        runner().touchAtDesign(TouchPhase::Moved, c.finger, c.move);
        runner().touchAtDesign(TouchPhase::Ended, c.finger, c.up);
        EXPECT_EQ(log.seen, c.seen);
    }
    // A dropped finger's id is free again once it is up.
    log.seen.clear();
    runner().touchAtDesign(TouchPhase::Began, 1, Vec2(10, 10));
    runner().touchAtDesign(TouchPhase::Cancelled, 1, Vec2(10, 10));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"down1@10,10", "cancel1@10,10"}));
    director->getTouchDispatcher()->removeDelegate(&log);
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

}  // namespace

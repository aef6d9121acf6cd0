#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameHostBridge.h"
#include "desktop/DesktopTestEvents.h"
#include "engine/base/LifecycleListener.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/HostCall.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "platform/RunnerOptions.h"

// Drives the real window under a virtual display: SDL events go in, and what reaches the
// engine is checked.

namespace {

// A folder of this run's own: two runs of the suite at once must not share a store.
std::string privateDataFolder() {
    return (std::filesystem::temp_directory_path() /
            ("cf-desktop-test-" + std::to_string(::getpid())))
        .string();
}

struct DragRecorder : public engine::TargetedTouchDelegate {
    struct Event {
        char phase;
        engine::Vec2 at;
    };
    std::vector<Event> events;
    bool touchBegan(engine::Touch* touch) override {
        events.push_back({'b', touch->getLocation()});
        // Claims the touch, so that the move and the release that follow are delivered here as
        // well.
        return true;
    }
    void touchMoved(engine::Touch* touch) override {
        events.push_back({'m', touch->getLocation()});
    }
    void touchEnded(engine::Touch* touch) override {
        events.push_back({'e', touch->getLocation()});
    }
};

// Appends each call to one string, so a single comparison checks order and number together: a
// second loss of focus would give "background foreground background ".
struct LifecycleRecorder : public engine::LifecycleListener {
    std::string log;
    void onEnterBackground() override { log += "background "; }
    void onEnterForeground() override { log += "foreground "; }
};

void pushWindowEvent(Uint8 what) {
    SDL_Event event;
    // SDL_Event is a union, so it is cleared first; fields not set below would otherwise hold
    // stack garbage.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_WINDOWEVENT;
    // Takes the id from the window whose GL context is current on this thread, so this works only
    // while the host is running, as in the started hook.
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = what;
    SDL_PushEvent(&event);
}

TEST(DesktopHost, AMouseDragArrivesAsTouchesAtDesignPointsAndFocusIsTheLifecycle) {
    platform::RunnerOptions options;
    options.dataDirectory = privateDataFolder();
    options.frames = 600;  // a bound, should the events never arrive
    DragRecorder drag;
    LifecycleRecorder lifecycle;
    platform::DesktopTestHooks hooks;
    hooks.started = [&](int width, int height) {
        engine::Director* director = engine::Director::getInstance();
        director->addLifecycleListener(&lifecycle);
        // Above every other handler, so the scene's menus do not take the drag.
        director->getTouchDispatcher()->addTargetedDelegate(&drag, -100000, true);
        pushMouse(SDL_MOUSEBUTTONDOWN, width / 4, height / 4);
        pushMouse(SDL_MOUSEMOTION, width / 2, height / 2);
        pushMouse(SDL_MOUSEBUTTONUP, width / 2, height * 3 / 4);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    hooks.done = [&] {
        return drag.events.size() >= 3 && lifecycle.log.find("foreground") != std::string::npos;
    };
    EXPECT_EQ(platform::runDesktopHost(options, nullptr, &hooks), 0);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&drag);
    engine::Director::getInstance()->removeLifecycleListener(&lifecycle);

    ASSERT_EQ(drag.events.size(), 3u);
    struct Expected {
        char phase;
        float x, y;
    } expected[] = {{'b', 160, 852}, {'m', 320, 568}, {'e', 320, 284}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drag.events[i].phase, expected[i].phase);
        EXPECT_NEAR(drag.events[i].at.x, expected[i].x, 4) << i;
        EXPECT_NEAR(drag.events[i].at.y, expected[i].y, 4) << i;
    }
    EXPECT_EQ(lifecycle.log, "background foreground ");
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDirectory, ignored);
}

TEST(DesktopHost, AScreenshotThatCannotBeWrittenFailsTheRun) {
    platform::RunnerOptions options;
    options.dataDirectory = privateDataFolder();
    options.frames = 2;
    options.screenshot = "/proc/no-such-folder/shot.png";
    EXPECT_EQ(platform::runDesktopHost(options, nullptr), 1);
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDirectory, ignored);
}

// The window draws off-screen and copies the frame in: after a resize the image follows the
// window, the screenshot has the new size, and the window shows exactly that picture.
TEST(DesktopHost, AResizedWindowShowsItsWholeFrameAtTheNewSize) {
    platform::RunnerOptions options;
    options.dataDirectory = privateDataFolder();
    options.screenshot = options.dataDirectory + "/resized.png";
    options.frames = 600;  // a bound, should the resize never arrive
    platform::DesktopTestHooks hooks;
    int step = 0, afterResize = 0;
    hooks.done = [&] {
        if (++step == 5) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 360, 480);
        engine::Renderer* renderer = engine::Renderer::current();
        if (renderer && renderer->getFramebufferWidth() == 360) ++afterResize;
        return afterResize >= 3;
    };
    int width = 0, height = 0;
    std::vector<std::uint8_t> shown;
    hooks.presented = [&](bool last) {
        if (!last) return;
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
        shown = engine::readFramebufferPixels(0, width, height);
    };
    ASSERT_EQ(platform::runDesktopHost(options, nullptr, &hooks), 0);
    ASSERT_GE(afterResize, 3) << "the window never took its new size";
    EXPECT_EQ(width, 360);
    EXPECT_EQ(height, 480);
    std::string bytes;
    ASSERT_TRUE(engine::readWholeFile(options.screenshot, bytes));
    engine::Image picture;
    ASSERT_TRUE(engine::decodeImage(bytes, picture, nullptr));
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_TRUE(picture.rgba == shown) << "the window shows another picture than its screenshot";
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDirectory, ignored);
}

// Where the picture lies in a frame: the first and last columns of the middle row, and the
// first and last rows of the middle column, that are not black.
struct PictureBounds {
    int left = -1, right = -1, bottom = -1, top = -1;
};
PictureBounds pictureBounds(const std::vector<std::uint8_t>& rgba, int width, int height) {
    auto lit = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return p[0] > 8 || p[1] > 8 || p[2] > 8;
    };
    PictureBounds bounds;
    for (int x = 0; x < width; ++x) {
        if (!lit(x, height / 2)) continue;
        if (bounds.left < 0) bounds.left = x;
        bounds.right = x;
    }
    for (int y = 0; y < height; ++y) {
        if (!lit(width / 2, y)) continue;
        if (bounds.bottom < 0) bounds.bottom = y;
        bounds.top = y;
    }
    return bounds;
}

void pushKey(SDL_Keycode key) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The virtual display has no window manager: F11 must still fill the screen with the whole
// picture, letterboxed in its middle, and a second F11 must give the window back as it was.
TEST(DesktopHost, F11FillsTheScreenAndASecondGivesTheWindowBack) {
    platform::RunnerOptions options;
    options.dataDirectory = privateDataFolder();
    options.frames = 900;  // a bound, should the window never change
    SDL_Rect screen{0, 0, 0, 0};
    int windowWidth = 0, windowHeight = 0;
    platform::DesktopTestHooks hooks;
    hooks.started = [&](int width, int height) {
        windowWidth = width;
        windowHeight = height;
        SDL_GetDisplayBounds(0, &screen);
    };
    struct Look {
        int width = 0, height = 0;
        PictureBounds bounds;
    };
    std::vector<Look> looks;  // before F11, full screen, after the second F11
    // The window shows a new picture only when it changed: the last one shown is on screen.
    Look shown;
    hooks.presented = [&](bool) {
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &shown.width, &shown.height);
        shown.bounds = pictureBounds(engine::readFramebufferPixels(0, shown.width, shown.height),
                                     shown.width, shown.height);
    };
    int step = 0, settled = 0;
    hooks.done = [&] {
        if (++step < 10) return false;
        const bool wanted = looks.size() == 1
                                ? (shown.width == screen.w && shown.height == screen.h)
                                : (shown.width == windowWidth && shown.height == windowHeight);
        if (!wanted) {
            settled = 0;
            return false;
        }
        if (++settled < 20) return false;  // some frames at the new size
        looks.push_back(shown);
        settled = 0;
        if (looks.size() < 3) pushKey(SDLK_F11);
        return looks.size() >= 3;
    };
    ASSERT_EQ(platform::runDesktopHost(options, nullptr, &hooks), 0);
    ASSERT_EQ(looks.size(), 3u) << "the window did not go full screen and back";
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        SCOPED_TRACE(testing::Message()
                     << "look " << i << ": " << look.width << " x " << look.height << ", picture "
                     << look.bounds.left << ".." << look.bounds.right << " x " << look.bounds.bottom
                     << ".." << look.bounds.top);
        // The whole design area, upright, centred: as tall as the window, bars beside it.
        const float scale = std::min(look.width / 640.0f, look.height / 1136.0f);
        const float pictureWidth = 640 * scale;
        EXPECT_NEAR(look.bounds.left, (look.width - pictureWidth) / 2, 3);
        EXPECT_NEAR(look.bounds.right, (look.width + pictureWidth) / 2 - 1, 3);
        EXPECT_NEAR(look.bounds.bottom, (look.height - 1136 * scale) / 2, 3);
        EXPECT_NEAR(look.bounds.top, (look.height + 1136 * scale) / 2 - 1, 3);
    }
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDirectory, ignored);
}

// The desktop's exit confirmation is the game's own question: "exitGame" asks the game for it
// (no system box, which may not be shown at all), and the game's "quit" ends the run cleanly.
TEST(DesktopHost, ExitGameAsksTheGamesQuestionAndItsQuitEndsTheRun) {
    struct AskCounter : public engine::Object {
        void asked(engine::Object*) { ++asks; }
        int asks = 0;
    } counter;
    engine::NotificationCenter::getInstance()->addObserver(
        &counter, notification_selector(AskCounter::asked), kGameAskToQuitNotification);
    platform::RunnerOptions options;
    options.dataDirectory = privateDataFolder();
    options.frames = 600;  // a bound, should the quit never arrive
    int step = 0;
    platform::DesktopTestHooks hooks;
    hooks.done = [&] {
        ++step;
        if (step == 3)
            engine::HostCall::callStaticVoidMethod(kGameHostBridgeClass,
                                                   GameHostBridge::kExitGame.name,
                                                   GameHostBridge::kExitGame.signature);
        if (step == 5)
            engine::NotificationCenter::getInstance()->postNotification(kGameQuitNotification);
        return false;
    };
    EXPECT_EQ(platform::runDesktopHost(options, nullptr, &hooks), 0);
    engine::NotificationCenter::getInstance()->removeAllObservers(&counter);
    EXPECT_EQ(counter.asks, 1);
    EXPECT_LT(step, 20) << "the game's quit did not end the run";
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDirectory, ignored);
}

}  // namespace

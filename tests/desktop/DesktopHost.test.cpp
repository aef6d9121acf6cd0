#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopTestEvents.h"
#include "engine/base/LifecycleListener.h"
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
        return true;
    }
    void touchMoved(engine::Touch* touch) override {
        events.push_back({'m', touch->getLocation()});
    }
    void touchEnded(engine::Touch* touch) override {
        events.push_back({'e', touch->getLocation()});
    }
};

struct LifecycleRecorder : public engine::LifecycleListener {
    std::string log;
    void onEnterBackground() override { log += "background "; }
    void onEnterForeground() override { log += "foreground "; }
};

void pushWindowEvent(Uint8 what) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_WINDOWEVENT;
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

}  // namespace

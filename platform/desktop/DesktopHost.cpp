#include "platform/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/SdlMixerSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LifecycleListener.h"
#include "engine/scene/Scene.h"
#include "platform/gallery/GalleryScene.h"

namespace platform {

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
// Mouse touches use an id no finger gets.
constexpr int kMouseTouchId = 1000;

class GalleryApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->runWithScene(gallery::createGalleryScene());
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }
};

// Records what a drag delivers, for --self-test-drag.
class DragRecorder : public engine::TargetedTouchDelegate {
public:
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

// Records background and foreground, for --self-test-drag.
class LifecycleRecorder : public engine::LifecycleListener {
public:
    std::string log;
    void onEnterBackground() override { log += "background "; }
    void onEnterForeground() override { log += "foreground "; }
};

void pushWindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    SDL_PushEvent(&event);
}

void usage() {
    std::fprintf(stderr,
                 "usage: carrotfield [--frames N] [--quit-after SECONDS] [--data-dir DIR]\n"
                 "                   [--resources DIR] [--screenshot FILE] [--self-test-drag]\n"
                 "                   [--gallery]\n");
}

// Largest window of the design aspect that fits the usable screen.
void fitWindow(int& width, int& height) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 640, 1136};
    double scale = std::min(usable.w / static_cast<double>(kDesignWidth),
                            usable.h * 0.95 / static_cast<double>(kDesignHeight));
    scale = std::min(scale, 1.0);
    width = std::max(160, static_cast<int>(kDesignWidth * scale));
    height = std::max(284, static_cast<int>(kDesignHeight * scale));
}

struct Host {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    bool mouseDown = false;
    bool quit = false;

    engine::Vec2 toDesign(float x, float y) const {
        return engine::Director::getInstance()->convertToDesign(engine::Vec2(x, y));
    }

    void updateSizes() {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        engine::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        renderer->setFramebuffer(0, pw, ph);
    }

    void touch(void (engine::TouchDispatcher::*phase)(const std::vector<int>&,
                                                      const std::vector<engine::Vec2>&),
               int id, engine::Vec2 at) {
        auto* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
        (dispatcher->*phase)({id}, {at});
    }

    void handle(const SDL_Event& event) {
        using engine::TouchDispatcher;
        engine::Application* app = engine::Application::getInstance();
        switch (event.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine::Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
                        mouseDown = false;
                        if (app) app->enterBackground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (app) app->enterForeground();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: updateSizes(); break;
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != 1) break;
                mouseDown = true;
                touch(&TouchDispatcher::touchesBegan, kMouseTouchId,
                      toDesign(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                touch(&TouchDispatcher::touchesMoved, kMouseTouchId,
                      toDesign(static_cast<float>(event.motion.x),
                               static_cast<float>(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != 1 ||
                    !mouseDown)
                    break;
                mouseDown = false;
                touch(&TouchDispatcher::touchesEnded, kMouseTouchId,
                      toDesign(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are 0..1 of the window.
                int w = 0, h = 0;
                SDL_GetWindowSize(window, &w, &h);
                engine::Vec2 at = toDesign(event.tfinger.x * static_cast<float>(w),
                                           event.tfinger.y * static_cast<float>(h));
                int id = static_cast<int>(event.tfinger.fingerId & 0x3fffffff);
                if (event.type == SDL_FINGERDOWN)
                    touch(&TouchDispatcher::touchesBegan, id, at);
                else if (event.type == SDL_FINGERMOTION)
                    touch(&TouchDispatcher::touchesMoved, id, at);
                else
                    touch(&TouchDispatcher::touchesEnded, id, at);
                break;
            }
            default: break;
        }
    }
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}

void saveScreenshot(const Host& host, const std::string& path) {
    int w = host.renderer->getFramebufferWidth(), h = host.renderer->getFramebufferHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::uint8_t> flipped(pixels.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy(&pixels[static_cast<std::size_t>(h - 1 - y) * stride],
                  &pixels[static_cast<std::size_t>(h - y) * stride], &flipped[y * stride]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!engine::writePng(path, w, h, flipped.data()))
        std::fprintf(stderr, "carrotfield: cannot write %s\n", path.c_str());
}

}  // namespace

bool parseDesktopOptions(int argc, char** argv, DesktopOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "carrotfield: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            options.frames = std::atoi(v);
        } else if (arg == "--quit-after") {
            const char* v = value("--quit-after");
            if (!v) return false;
            options.quitAfter = std::atof(v);
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            options.dataDir = v;
        } else if (arg == "--resources") {
            const char* v = value("--resources");
            if (!v) return false;
            options.resourceRoot = v;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            options.screenshot = v;
        } else if (arg == "--self-test-drag") {
            options.selfTestDrag = true;
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else {
            std::fprintf(stderr, "carrotfield: unknown option %s\n", arg.c_str());
            usage();
            return false;
        }
    }
    return true;
}

int runDesktopHost(const DesktopOptions& options) {
    // The window system and the driver keep some set-up allocations until exit.
    std::optional<engine::GLDriverScope> setUp(std::in_place);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "carrotfield: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int width = 0, height = 0;
    fitWindow(width, height);
    Host host;
    host.window = SDL_CreateWindow(
        "Carrot Field", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!host.window) {
        std::fprintf(stderr, "carrotfield: window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    host.context = SDL_GL_CreateContext(host.window);
    if (!host.context) {
        std::fprintf(stderr, "carrotfield: GLES2 context: %s\n", SDL_GetError());
        SDL_DestroyWindow(host.window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    setUp.reset();
    engine::setGLContextAlive(true);

    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::unique_ptr<engine::Application> ownApp;
    engine::Application* app =
        createGameApplication && !options.gallery ? createGameApplication() : nullptr;
    if (!options.resourceRoot.empty())
        files.setResourceRoot(options.resourceRoot);
    else if (app)
        files.setResourceRoot(std::string(CF_SOURCE_DIR) + "/resources");
    else
        files.setResourceRoot(std::string(CF_SOURCE_DIR) + "/tests/fixtures/render");
    if (!options.dataDir.empty()) engine::UserDefault::getInstance().setStorePath(options.dataDir);
    engine::SoundEngine::getInstance().setBackend(engine::createSdlMixerSoundBackend());

    host.renderer = std::make_unique<engine::Renderer>();
    if (!host.renderer->init()) {
        std::fprintf(stderr, "carrotfield: renderer set-up failed\n");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(host.renderer.get());
    host.updateSizes();

    if (!app) {
        ownApp = std::make_unique<GalleryApplication>();
        app = ownApp.get();
    }
    int status = app->run();

    DragRecorder recorder;
    LifecycleRecorder lifecycle;
    if (options.selfTestDrag) {
        director->addLifecycleListener(&lifecycle);
        // Above every other handler, so the menus of the scene do not take the drag.
        director->getTouchDispatcher()->addTargetedDelegate(&recorder, -100000, true);
        pushMouse(SDL_MOUSEBUTTONDOWN, width / 4, height / 4);
        pushMouse(SDL_MOUSEMOTION, width / 2, height / 2);
        pushMouse(SDL_MOUSEBUTTONUP, width / 2, height * 3 / 4);
        pushWindowEvent(host.window, SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(host.window, SDL_WINDOWEVENT_FOCUS_GAINED);
    }

    Uint64 start = SDL_GetPerformanceCounter();
    Uint64 previous = start;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int frames = 0;
    bool last = false;
    while (status == 0 && !host.quit && !last) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) host.handle(event);
        if (host.quit) break;
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) must not become one giant step.
        float dt = static_cast<float>(std::min((now - previous) / frequency, 0.1));
        previous = now;
        ++frames;
        last = (options.frames >= 0 && frames >= options.frames) ||
               (options.quitAfter >= 0 && (now - start) / frequency >= options.quitAfter) ||
               (options.selfTestDrag && recorder.events.size() >= 3 &&
                lifecycle.log.find("foreground") != std::string::npos);
        if (director->isAnimationRunning()) {
            director->mainLoop(dt);
            // The back buffer still holds the frame until the swap.
            if (last && !options.screenshot.empty()) saveScreenshot(host, options.screenshot);
            engine::GLDriverScope swap;
            SDL_GL_SwapWindow(host.window);
        } else {
            SDL_Delay(16);
        }
    }

    if (options.selfTestDrag) {
        director->getTouchDispatcher()->removeDelegate(&recorder);
        director->removeLifecycleListener(&lifecycle);
        std::printf("lifecycle: %s\n", lifecycle.log.c_str());
        for (const DragRecorder::Event& e : recorder.events)
            std::printf("touch %c %.1f %.1f\n", e.phase, static_cast<double>(e.at.x),
                        static_cast<double>(e.at.y));
        bool ok = recorder.events.size() == 3 && recorder.events[0].phase == 'b' &&
                  recorder.events[1].phase == 'm' && recorder.events[2].phase == 'e';
        auto close = [](engine::Vec2 a, float x, float y) {
            return std::fabs(a.x - x) < 4 && std::fabs(a.y - y) < 4;
        };
        ok = ok && close(recorder.events[0].at, 160, 852) &&
             close(recorder.events[1].at, 320, 568) && close(recorder.events[2].at, 320, 284);
        // Focus lost and regained: background, then foreground.
        ok = ok && lifecycle.log == "background foreground ";
        std::printf("self-test drag: %s\n", ok ? "PASS" : "FAIL");
        if (!ok) status = 1;
    }

    director->end();
    engine::AutoreleasePool::current().drain();
    director->setRenderer(nullptr);
    engine::UserDefault::getInstance().flush();
    engine::SoundEngine::getInstance().setBackend(nullptr);
    host.renderer.reset();
    engine::setGLContextAlive(false);
    SDL_GL_DeleteContext(host.context);
    SDL_DestroyWindow(host.window);
    SDL_Quit();
    std::fflush(stdout);
    return status;
}

}  // namespace platform

#include "platform/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "GameHostBridge.h"
#include "engine/audio/SdlMixerSoundBackend.h"
#include "engine/automation/EngineAutomationHost.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/HostCall.h"
#include "engine/host/HostRunner.h"
#include "engine/host/SessionRecorder.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Director.h"
#include "platform/HostSetup.h"
#include "platform/RunnerOptions.h"
#include "platform/SurfacelessGL.h"
#include "platform/desktop/WindowFrame.h"
#include "platform/gallery/GalleryScene.h"

namespace platform {

namespace {

using engine::HostRunner;
using engine::TouchPhase;

// Mouse touches use an id no finger gets.
constexpr int kMouseTouchId = 1000;
// Without vsync the loop sleeps to the runner's step rate instead of spinning; a swap that
// returns this much before the step's end did not wait for vsync.
constexpr double kCapMarginSeconds = 0.002;
#ifdef CF_VERSION
constexpr const char* kVersion = CF_VERSION;
#else
constexpr const char* kVersion = "";
#endif

engine::Scene* galleryStartScene() { return gallery::createGalleryScene(); }

// Largest window of the design aspect that fits the usable screen.
void fitWindow(int& width, int& height) {
    const float designWidth = engine::Director::kDefaultDesignWidth;
    const float designHeight = engine::Director::kDefaultDesignHeight;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 640, 1136};
    double scale = std::min(usable.w / static_cast<double>(designWidth),
                            usable.h * 0.95 / static_cast<double>(designHeight));
    scale = std::min(scale, 1.0);
    width = std::max(160, static_cast<int>(designWidth * scale));
    height = std::max(284, static_cast<int>(designHeight * scale));
}

// Translates SDL's events into the runner's calls; nothing else lives here.
class Window {
public:
    SDL_Window* window = nullptr;
    WindowFrame frame;
    bool quit = false;
    // Whether the window's buffer keeps its pixels over a swap (found out by a probe): then a
    // frame that changed a little presents only that.
    enum class Kept { Unknown, Probing, No, Yes } keptAfterSwap = Kept::Unknown;
    // Presents that must still cover the whole window, shown even when the frame is unchanged.
    int fullPresentsOwed = 0;

    /// The window system lost what the window showed: the frame is shown again in full.
    void contentsLost() { fullPresentsOwed = std::max(fullPresentsOwed, 1); }

    /// A new size gives the window new buffers, which a driver may make only at the swap after
    /// the next present: two full presents, and the old probe's answer no longer holds.
    void buffersRemade() {
        fullPresentsOwed = 2;
        keptAfterSwap = Kept::Unknown;
    }

    void reportSize() {
        buffersRemade();
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        frame.resize(pw, ph);
        HostRunner::getInstance().surfaceResized(w, h, pw, ph);
        m_reportedWidth = pw;
        m_reportedHeight = ph;
    }

    /// Once a loop turn: a size change that came without its event (a window system may
    /// resize without one) still reaches the frame and the runner.
    void followDrawableSize() {
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        if (pw != m_reportedWidth || ph != m_reportedHeight) reportSize();
    }

    void handle(const SDL_Event& event) {
        HostRunner& runner = HostRunner::getInstance();
        switch (event.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        m_mouseDown = false;
                        runner.enterBackground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: runner.enterForeground(); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: reportSize(); break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED: contentsLost(); break;
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;
                // Escape is the desktop's Back, as Android's Back key is mapped.
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                    runner.backPressed();
                else if (event.key.keysym.sym == SDLK_F11)
                    toggleFullScreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != 1) break;
                m_mouseDown = true;
                runner.touch(TouchPhase::Began, kMouseTouchId, at(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
                runner.touch(TouchPhase::Moved, kMouseTouchId, at(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != 1 ||
                    !m_mouseDown)
                    break;
                m_mouseDown = false;
                runner.touch(TouchPhase::Ended, kMouseTouchId, at(event.button.x, event.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are 0..1 of the window.
                int w = 0, h = 0;
                SDL_GetWindowSize(window, &w, &h);
                engine::Vec2 point(event.tfinger.x * static_cast<float>(w),
                                   event.tfinger.y * static_cast<float>(h));
                int id = static_cast<int>(event.tfinger.fingerId & 0x3fffffff);
                TouchPhase phase = event.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                   : event.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                    : TouchPhase::Ended;
                runner.touch(phase, id, point);
                break;
            }
            default: break;
        }
    }

    // Full screen is a borderless window over the whole display, made here rather than asked
    // of a window manager: without one (a bare X server) the window system's full screen only
    // tells SDL the new size, the window keeps its place and size, and the picture is drawn
    // shifted and cropped. The state is ours, so a second F11 gives the window back as it was.
    void toggleFullScreen() {
        // Whatever sizes the window system reports on the way, the buffers are new.
        buffersRemade();
        m_fullScreen = !m_fullScreen;
        if (m_fullScreen) {
            SDL_Rect screen{0, 0, 0, 0};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) !=
                0) {
                m_fullScreen = false;
                return;
            }
            SDL_GetWindowPosition(window, &m_windowed.x, &m_windowed.y);
            SDL_GetWindowSize(window, &m_windowed.w, &m_windowed.h);
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
        } else {
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, m_windowed.w, m_windowed.h);
            SDL_SetWindowPosition(window, m_windowed.x, m_windowed.y);
        }
        followDrawableSize();
    }

private:
    static engine::Vec2 at(int x, int y) {
        return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    }
    bool m_mouseDown = false;
    bool m_fullScreen = false;
    SDL_Rect m_windowed{0, 0, 0, 0};
    int m_reportedWidth = 0, m_reportedHeight = 0;
};

// The game's host bridge as a desktop answers it: the game's own question before quitting,
// the name, version and licence notes as the about page, nothing for more games, music on.
class DesktopBridge {
public:
    explicit DesktopBridge(Window& host) : m_host(host), m_quitListener(host) {
        engine::HostCallRegistry& registry = engine::HostCall::registry();
        registerVoid(registry, GameHostBridge::kExitGame, [] {
            engine::NotificationCenter::getInstance()->postNotification(kGameAskToQuitNotification);
        });
        registerVoid(registry, GameHostBridge::kAbout, [this] { showAbout(); });
        registerVoid(registry, GameHostBridge::kMoreGame, [] {});
        registry.registerStaticBooleanMethod(kGameHostBridgeClass, GameHostBridge::kMusic.name,
                                             GameHostBridge::kMusic.signature, [] { return true; });
        engine::NotificationCenter::getInstance()->addObserver(
            &m_quitListener, notification_selector(QuitListener::quit), kGameQuitNotification);
    }
    ~DesktopBridge() {
        engine::HostCallRegistry& registry = engine::HostCall::registry();
        for (const GameHostBridgeMethod& method :
             {GameHostBridge::kExitGame, GameHostBridge::kAbout, GameHostBridge::kMoreGame,
              GameHostBridge::kMusic})
            registry.unregisterStaticMethod(kGameHostBridgeClass, method.name, method.signature);
        engine::NotificationCenter::getInstance()->removeAllObservers(&m_quitListener);
    }
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

private:
    static void registerVoid(engine::HostCallRegistry& registry, const GameHostBridgeMethod& method,
                             std::function<void()> call) {
        registry.registerStaticVoidMethod(kGameHostBridgeClass, method.name, method.signature,
                                          std::move(call));
    }

    // The exit confirmation is the game's own question (in its look and language, where a
    // system box would be English, and absent where the desktop cannot show one): "exitGame"
    // asks the game for it, and its "quit" ends the loop.
    class QuitListener : public engine::Object {
    public:
        explicit QuitListener(Window& host) : m_host(host) {}
        void quit(engine::Object*) { m_host.quit = true; }

    private:
        Window& m_host;
    };

    void showAbout() {
        std::string text = std::string("Carrot Field ") + kVersion +
                           "\n\nPull the carrots out of the field before the clock runs out."
                           "\n\nReleased under the MIT License (see LICENSE). Made with SDL2, "
                           "SDL2_mixer, FreeType, pugixml and stb_image, each under its own "
                           "licence.";
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "About Carrot Field", text.c_str(),
                                     m_host.window) != 0) {
            std::string message = std::string("the about box cannot be shown: ") + SDL_GetError();
            printHostError(message.c_str());
        }
    }

    Window& m_host;
    QuitListener m_quitListener;
};

// The frame as drawn, read where the renderer drew it: the off-screen frame, or the window
// (null) when it drew there.
bool saveScreenshot(const std::string& path, const WindowFrame* frame) {
    engine::Renderer* renderer = HostRunner::getInstance().renderer();
    if (!renderer) return false;
    int w = renderer->getFramebufferWidth(), h = renderer->getFramebufferHeight();
    std::vector<std::uint8_t> pixels =
        frame ? frame->readPixels() : engine::readFramebufferPixels(0, w, h);
    if (frame) {
        w = frame->width();
        h = frame->height();
    }
    return engine::writePng(path, w, h, pixels.data());
}

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x11 && *x11) || (wayland && *wayland) || (driver && *driver);
}

}  // namespace

int runDesktopHost(const platform::RunnerOptions& options, GameStart game,
                   const DesktopTestHooks* hooks) {
    if (!hasDisplay()) {
        printHostError(
            "no display (DISPLAY and WAYLAND_DISPLAY are unset); run under a desktop session or "
            "xvfb-run, or use --headless --script FILE");
        return platform::kExitFailure;
    }
    // The GL driver loads and its compiler builds the first frame's programs beside SDL's
    // start and the runner's: the window's context then finds them ready.
    DriverWarmUp warmUp;
    warmUp.begin({{engine::textureColorVertexShader(), engine::textureColorFragmentShader()},
                  {windowCopyVertexShader(), windowCopyFragmentShader()}});
    // The window system and the driver keep some set-up allocations until exit.
    std::optional<engine::GLDriverScope> setUp(std::in_place);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string message = std::string("SDL: ") + SDL_GetError();
        printHostError(message.c_str());
        return platform::kExitFailure;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int width = 0, height = 0;
    fitWindow(width, height);
    setUp.reset();

    Window host;
    DesktopBridge bridge(host);
    HostRunner& runner = HostRunner::getInstance();
    engine::HostStartOptions start = hostStartOptions(options, game, galleryStartScene);
    if (start.dataDirectory.empty()) start.dataDirectory = defaultDataFolder();
    start.soundBackend = engine::createSdlMixerSoundBackend();
    // A window of any shape shows the whole portrait picture, undistorted.
    start.policy = engine::ResolutionPolicy::ShowAll;
    // Started before the window, as the headless host starts before its context: the first
    // screen's pictures decode while the window system and the driver make the window.
    int status = platform::kExitSuccess;
    if (!runner.start(std::move(start))) status = platform::kExitFailure;
    if (status == platform::kExitSuccess && !options.record.empty()) {
        std::string error;
        if (!runner.startRecording(options.record, error)) {
            printHostError(error.c_str());
            status = platform::kExitFailure;
        }
    }
    auto fail = [&runner](const char* what) {
        std::string message = std::string(what) + SDL_GetError();
        printHostError(message.c_str());
        (void)runner.stop();
        SDL_Quit();
        return platform::kExitFailure;
    };
    setUp.emplace();
    host.window = SDL_CreateWindow(
        "Carrot Field", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!host.window) return fail("window: ");
    SDL_GLContext context = SDL_GL_CreateContext(host.window);
    if (!context) {
        SDL_DestroyWindow(host.window);
        return fail("GLES2 context: ");
    }
    SDL_GL_SetSwapInterval(1);
    {
        // Without the off-screen frame the game still runs, drawn straight into the window.
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(host.window, &pw, &ph);
        if (!host.frame.create(pw, ph))
            printHostError(
                "drawing straight into the window; its screenshots may differ from "
                "the headless host's");
    }
    setUp.reset();

    // The first frame is drawn straight into the window, which spares the start a copy and the
    // copy's pipeline; the off-screen frame takes over from the second, drawn in full. A run
    // that ends with its first frame keeps the frame, which its screenshot is read from.
    bool firstIntoWindow = host.frame.isCreated() && !(options.frames && *options.frames <= 1);
    if (status == platform::kExitSuccess) {
        int w = 0, h = 0;
        SDL_GetWindowSize(host.window, &w, &h);
        if (!runner.surfaceCreated(w, h, firstIntoWindow ? 0 : host.frame.framebuffer()))
            status = platform::kExitFailure;
        host.reportSize();
        // The off-screen frame keeps its pixels: a frame draws only what changed, and one that
        // changed nothing is not shown again.
        if (runner.renderer())
            runner.renderer()->setScreenKept(host.frame.isCreated() && !firstIntoWindow);
    }
    if (status == platform::kExitSuccess && hooks && hooks->started) hooks->started(width, height);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 begin = SDL_GetPerformanceCounter();
    Uint64 previous = begin;
    long steps = 0;
    bool last = false;
    std::uint64_t shownVersion = 0;
    bool shownOnce = false;
    std::vector<engine::PixelArea> changedPixels;
    using Kept = Window::Kept;
    while (status == platform::kExitSuccess && !host.quit && !last) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) host.handle(event);
        if (host.quit) break;
        host.followDrawableSize();
        Uint64 now = SDL_GetPerformanceCounter();
        const bool running = !runner.isInBackground();
        // The runner turns the time that passed into whole steps; --frames counts steps.
        const int limit = options.frames
                              ? static_cast<int>(std::min<long>(*options.frames - steps,
                                                                HostRunner::kMaxCatchUpSteps))
                              : HostRunner::kMaxCatchUpSteps;
        const int ran = runner.frame((now - previous) / frequency, limit);
        previous = now;
        steps += ran;
        last = ran > 0 && ((options.frames && steps >= *options.frames) ||
                           (options.quitAfter && (now - begin) / frequency >= *options.quitAfter) ||
                           (hooks && hooks->done && hooks->done()));
        const engine::Renderer* drawer = runner.renderer();
        const bool unchanged = shownOnce && host.fullPresentsOwed == 0 && host.frame.isCreated() &&
                               drawer && drawer->screenVersion() == shownVersion;
        if (ran == 0 || !running || (unchanged && !last)) {
            // Nothing new to show (in the background, the next step not due yet, or the steps
            // changed nothing on the screen).
            double wait = runner.secondsUntilNextStep();
            if (!last && wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
            continue;
        }
        // Read before the copy and the swap: the off-screen image holds the frame as drawn.
        if (last && !options.screenshot.empty()) {
            const bool inFrame = host.frame.isCreated() && !firstIntoWindow;
            if (!saveScreenshot(options.screenshot, inFrame ? &host.frame : nullptr)) {
                std::string message = "cannot write the screenshot " +
                                      engine::FileUtils::quotedPathForMessage(options.screenshot);
                printHostError(message.c_str());
                status = platform::kExitFailure;
            } else if (engine::SessionRecorder* recorder = runner.recorder()) {
                recorder->screenshot(options.screenshot);
            }
        }
        const bool partial = host.keptAfterSwap == Kept::Yes && host.fullPresentsOwed == 0 &&
                             drawer && drawer->lastRedrawnPixelAreas(changedPixels);
        if (!firstIntoWindow) host.frame.present(partial ? &changedPixels : nullptr);
        if (!partial && host.fullPresentsOwed > 0) --host.fullPresentsOwed;
        const bool first = !shownOnce;
        shownOnce = true;
        if (drawer) shownVersion = drawer->screenVersion();
        if (hooks && hooks->presented) hooks->presented(last);
        // Not on the first frame (nothing but that frame stands before its swap), nor before the
        // buffers of a new size are surely made.
        if (host.keptAfterSwap == Kept::Unknown && host.frame.isCreated() && !first &&
            host.fullPresentsOwed == 0) {
            host.frame.markBuffer();
            host.keptAfterSwap = Kept::Probing;
        }
        {
            engine::GLDriverScope swap;
            SDL_GL_SwapWindow(host.window);
        }
        if (host.keptAfterSwap == Kept::Probing) {
            host.keptAfterSwap = host.frame.isBufferKeptAfterSwap() ? Kept::Yes : Kept::No;
            // The marker is in the buffer: the next frame covers it.
            host.contentsLost();
        }
        if (firstIntoWindow) {
            firstIntoWindow = false;
            runner.setFramebuffer(host.frame.framebuffer());
            if (runner.renderer()) runner.renderer()->setScreenKept(true);
            host.contentsLost();
        }
        // Benchmarks time the window's start by this line (bench/light.py).
        if (first) ENGINE_LOG_INFO("window: the first frame is shown");
        // Its driver and compiler stay loaded for the window's context from here on.
        if (first) warmUp.end();
        // A swap that waited for vsync has used the frame up; one that did not (a virtual
        // display accepts the swap interval and still returns at once) sleeps to the next step.
        double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < HostRunner::kStepSeconds - kCapMarginSeconds)
            SDL_Delay(static_cast<Uint32>((HostRunner::kStepSeconds - spent) * 1000));
    }

    if (!runner.stop() && status == platform::kExitSuccess) status = platform::kExitFailure;
    host.frame.destroy();
    engine::setGLContextAlive(false);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(host.window);
    SDL_Quit();
    std::fflush(stdout);
    return status;
}

}  // namespace platform

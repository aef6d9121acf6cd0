#include "engine/host/HostRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/SoundBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/SessionRecorder.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/PrefaultedHeap.h"
#include "engine/system/RandomSource.h"

namespace engine {

namespace fs = std::filesystem;

HostRunner& HostRunner::getInstance() {
    // Never destroyed: static destruction order would otherwise race the director's.
    static HostRunner* runner = new HostRunner();
    return *runner;
}

HostRunner::HostRunner() = default;

HostRunner::~HostRunner() = default;

bool HostRunner::start(HostStartOptions options) {
    if (m_started) return true;
    m_options = std::move(options);
    m_resourceRoot = m_options.resourceRoot.empty() ? "resources" : m_options.resourceRoot;
    FileUtils::getInstance().setResourceRoot(m_resourceRoot);

    if (!m_options.dataDirectory.empty()) {
        std::error_code code;
        fs::create_directories(m_options.dataDirectory, code);
        if (code || !fs::is_directory(m_options.dataDirectory, code)) {
            ENGINE_LOG_ERROR("runner: cannot use \"%s\" as the data directory%s%s",
                             m_options.dataDirectory.c_str(), code ? ": " : "",
                             code ? code.message().c_str() : "");
            return false;
        }
        UserDefault::getInstance().setStorePath(m_options.dataDirectory);
    }
    // The engine has no folder of its own for the player's progress: the host names it.
    if (UserDefault::getInstance().getStorePath().empty()) {
        ENGINE_LOG_ERROR("runner: no data directory was given");
        return false;
    }
    // A second game on one data folder would silently lose one game's saves: refuse it.
    if (UserDefault::getInstance().isLockedOut()) {
        ENGINE_LOG_ERROR("runner: the data folder \"%s\" is in use by another game",
                         UserDefault::getInstance().getStorePath().c_str());
        return false;
    }
    // The store saves on the director's frame ends, background and exit.
    Director::getInstance()->addLifecycleListener(&UserDefault::getInstance());
    if (m_options.soundBackend)
        SoundEngine::getInstance().setBackend(std::move(m_options.soundBackend));
    // Before the application exists: its start may already draw from the source or read the
    // clock.
    if (m_options.seed) RandomSource::getInstance().setSeed(*m_options.seed);
    if (m_options.clock) DeviceClock::getInstance().setFixedLocalTime(*m_options.clock);
    // The first step is due at once: a host's first picture waits for no step to pass.
    m_owedSeconds = kStepSeconds;
    m_started = true;
    // Made before the GL context so its first screen's files decode while the host makes it.
    Application* application = Application::getInstance();
    if (!application && m_options.createApplication) application = m_options.createApplication();
    if (application && !application->isLaunched()) application->applicationWillLaunch();
    return true;
}

bool HostRunner::surfaceCreated(int width, int height, unsigned framebuffer) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_ERROR("runner: bad surface size %d x %d", width, height);
        return false;
    }
    m_framebuffer = framebuffer;
    if (m_renderer) {
        m_width = m_pixelWidth = width;
        m_height = m_pixelHeight = height;
        // A renderer kept from before this run (an off-screen host shared by tests) is the
        // first surface of the run: launch on it.
        if (m_started && !m_launched) {
            applySurface();
            return launch();
        }
        // The GL context was lost and a new one is current: every GL object is rebuilt.
        m_renderer->restoreContext();
        applySurface();
        NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
        return true;
    }
    setGLContextAlive(true);
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->init()) {
        ENGINE_LOG_ERROR("runner: renderer set-up failed");
        return false;
    }
    m_renderer = std::move(renderer);
    m_width = m_pixelWidth = width;
    m_height = m_pixelHeight = height;
    Director::getInstance()->setRenderer(m_renderer.get());
    applySurface();
    if (m_started && !m_launched) return launch();
    return true;
}

bool HostRunner::launch() {
    m_launched = true;
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(Director::kDefaultDesignWidth, Director::kDefaultDesignHeight,
                                      m_options.policy);
    applySurface();
    Application* application = Application::getInstance();
    if (!application && m_options.createApplication) application = m_options.createApplication();
    if (application) {
        if (application->run() != 0) {
            ENGINE_LOG_ERROR("runner: the application failed to launch");
            return false;
        }
        // The game's start-up may pick its own fit; the surface follows it.
        applySurface();
        return true;
    }
    Scene* scene = m_options.startScene ? m_options.startScene() : nullptr;
    if (!scene) {
        ENGINE_LOG_ERROR("runner: no application and no start scene");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void HostRunner::surfaceResized(int width, int height, int pixelWidth, int pixelHeight) {
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        ENGINE_LOG_ERROR("runner: bad surface size %d x %d (%d x %d pixels)", width, height,
                         pixelWidth, pixelHeight);
        return;
    }
    m_width = width;
    m_height = height;
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    applySurface();
}

void HostRunner::setFramebuffer(unsigned framebuffer) {
    m_framebuffer = framebuffer;
    applySurface();
}

void HostRunner::applySurface() {
    if (m_width <= 0 || m_height <= 0) return;
    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(m_width), static_cast<float>(m_height));
    if (!m_renderer) return;
    m_renderer->setFramebuffer(m_framebuffer, m_pixelWidth, m_pixelHeight);
    // The viewport in window points, then in pixels (more of them on dense screens).
    Rect viewport = director->getViewport();
    float sx = static_cast<float>(m_pixelWidth) / static_cast<float>(m_width);
    float sy = static_cast<float>(m_pixelHeight) / static_cast<float>(m_height);
    auto pixels = [](float value) { return static_cast<int>(std::lround(value)); };
    m_renderer->setScreenViewport(pixels(viewport.origin.x * sx), pixels(viewport.origin.y * sy),
                                  pixels(viewport.size.width * sx),
                                  pixels(viewport.size.height * sy));
}

void HostRunner::touch(TouchPhase phase, int finger, Vec2 windowPoint) {
    touchAtDesign(phase, finger, Director::getInstance()->convertToDesign(windowPoint));
}

void HostRunner::touchAtDesign(TouchPhase phase, int finger, Vec2 designPoint) {
    // Recorded as given: a replay comes through here and meets the same rule.
    if (m_recorder) m_recorder->touch(static_cast<int>(phase), finger, designPoint);
    // A finger that goes down outside the design area (a letterbox bar) is dropped for its
    // whole life; a finger that went down inside is held to the area's edge wherever it moves,
    // so it still ends where the screen under it can see.
    Size area = Director::getInstance()->getWinSize();
    bool outside = !(designPoint.x >= 0 && designPoint.x <= area.width && designPoint.y >= 0 &&
                     designPoint.y <= area.height);
    if (phase == TouchPhase::Began) {
        m_droppedFingers.erase(finger);
        if (outside) {
            m_droppedFingers.insert(finger);
            return;
        }
    } else if (m_droppedFingers.count(finger) != 0) {
        if (phase != TouchPhase::Moved) m_droppedFingers.erase(finger);
        return;
    }
    designPoint = Vec2(std::fmax(0.0f, std::fmin(area.width, designPoint.x)),
                       std::fmax(0.0f, std::fmin(area.height, designPoint.y)));
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    const std::vector<int> ids{finger};
    const std::vector<Vec2> locations{designPoint};
    switch (phase) {
        case TouchPhase::Began: dispatcher->touchesBegan(ids, locations); break;
        case TouchPhase::Moved: dispatcher->touchesMoved(ids, locations); break;
        case TouchPhase::Ended: dispatcher->touchesEnded(ids, locations); break;
        case TouchPhase::Cancelled: dispatcher->touchesCancelled(ids, locations); break;
    }
}

int HostRunner::frame(double elapsedSeconds, int maxSteps) {
    if (std::isfinite(elapsedSeconds) && elapsedSeconds > 0) m_owedSeconds += elapsedSeconds;
    int due = static_cast<int>(m_owedSeconds / kStepSeconds);
    if (due > kMaxCatchUpSteps) {
        // A stall (a dragged window, a debugger, a hidden tab) is not caught up in full.
        due = kMaxCatchUpSteps;
        m_owedSeconds = due * kStepSeconds;
    }
    const int steps = std::clamp(maxSteps, 0, due);
    m_owedSeconds -= steps * kStepSeconds;
    // Only the last step's picture is shown: those before it draw nothing on the screen
    // (off-screen images still draw), and a kept screen's last draws all that changed since.
    Renderer* renderer = m_renderer.get();
    const bool drawsScreen = renderer && renderer->isScreenSubmission();
    for (int i = 0; i < steps; ++i) {
        if (drawsScreen) renderer->setScreenSubmission(i == steps - 1);
        step();
    }
    return steps;
}

double HostRunner::secondsUntilNextStep() const {
    return std::max(0.0, kStepSeconds - m_owedSeconds);
}

void HostRunner::step() {
    if (m_recorder) m_recorder->frame();
    Director* director = Director::getInstance();
    const auto dt = static_cast<float>(kStepSeconds);
    if (!director->isAnimationRunning()) {
        // The loop is stopped in the background, but the device's clock goes on.
        DeviceClock::getInstance().advance(dt);
        return;
    }
    // What the first frame did not need waits until that frame is on screen: the host shows
    // (or finishes) it between this call and the next.
    if (m_firstFrameDrawn && !m_afterFirstFrameDone && m_renderer) {
        m_afterFirstFrameDone = true;
        afterFirstFrame();
    }
    director->mainLoop(dt);
    if (!m_launched || !m_renderer) return;
    m_firstFrameDrawn = true;
    TextureCache::getInstance()->uploadDecodedPages();
}

bool HostRunner::startRecording(const std::string& path, std::string& error) {
    DeviceClock& clock = DeviceClock::getInstance();
    LocalDateTime now = clock.localTime();
    if (!clock.isFixed() || now.year < 1970) {
        if (now.year < 1970) now = LocalDateTime();
        clock.setFixedLocalTime(now);
    }
    RandomSource& random = RandomSource::getInstance();
    const auto seed = static_cast<std::uint32_t>(random.getSeed());
    random.setSeed(seed);
    auto recorder = std::make_unique<SessionRecorder>();
    if (!recorder->open(path, seed, now, error)) return false;
    m_recorder = std::move(recorder);
    return true;
}

void HostRunner::afterFirstFrame() {
    // Memory faulted in for the first frame's uploads that they did not use goes back now, and
    // the allocator stops keeping freed pictures.
    PrefaultedHeap::getInstance().endStartUp();
    if (m_options.keptWindowImages > 0) {
        Size design = Director::getInstance()->getWinSize();
        m_renderer->renderTargetPool().reserve(m_options.keptWindowImages,
                                               static_cast<int>(design.width),
                                               static_cast<int>(design.height));
    }
    m_renderer->warmBlendFunctions(m_options.warmBlendFunctions);
    if (m_options.decodePagesInBackground) TextureCache::getInstance()->decodePagesInBackground();
    if (Application* application = Application::getInstance())
        application->applicationDidShowFirstFrame();
}

bool HostRunner::isInBackground() const {
    // Read from the application (or the director's loop), so a test that resets the director
    // finds the runner in the foreground again.
    if (Application* application = Application::getInstance()) return application->isInBackground();
    return !Director::getInstance()->isAnimationRunning();
}

void HostRunner::enterBackground() {
    if (isInBackground()) return;
    if (m_recorder) m_recorder->background();
    Director* director = Director::getInstance();
    // A finger held while the app leaves never comes up: nobody stays stuck holding it.
    director->getTouchDispatcher()->cancelAllTouches();
    m_droppedFingers.clear();
    if (Application* application = Application::getInstance()) {
        application->enterBackground();
        return;
    }
    director->stopAnimation();
    director->notifyEnterBackground();
}

void HostRunner::enterForeground() {
    if (!isInBackground()) return;
    if (m_recorder) m_recorder->foreground();
    if (Application* application = Application::getInstance()) {
        application->enterForeground();
        return;
    }
    Director* director = Director::getInstance();
    director->startAnimation();
    director->notifyEnterForeground();
}

void HostRunner::backPressed() {
    if (isInBackground()) return;
    if (m_recorder) m_recorder->back();
    if (Application* application = Application::getInstance())
        application->applicationDidPressBack();
}

bool HostRunner::stop() {
    m_droppedFingers.clear();
    Director* director = Director::getInstance();
    if (m_launched) director->end();
    AutoreleasePool::current().drain();
    bool saved = true;
    if (m_started) {
        // Saved, then closed, so nothing writes into the data folder after the run (it may be a
        // temporary one about to go).
        UserDefault& store = UserDefault::getInstance();
        saved = store.flush();
        if (!saved) ENGINE_LOG_ERROR("runner: the settings store could not be saved");
        store.close();
        SoundEngine::getInstance().setBackend(nullptr);
    }
    if (m_recorder) {
        if (!m_recorder->close()) saved = false;
        m_recorder.reset();
    }
    releaseRenderer();
    PrefaultedHeap::getInstance().release();
    m_started = false;
    m_launched = false;
    m_firstFrameDrawn = false;
    m_afterFirstFrameDone = false;
    m_owedSeconds = 0;
    m_options = HostStartOptions();
    return saved;
}

void HostRunner::releaseRenderer() {
    if (!m_renderer) return;
    Director* director = Director::getInstance();
    if (director->getRenderer() == m_renderer.get()) director->setRenderer(nullptr);
    m_renderer.reset();
}

}  // namespace engine

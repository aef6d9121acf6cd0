#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBackend.h"
#include "engine/math/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Director.h"
#include "engine/system/DeviceClock.h"

namespace engine {

class Application;
class Renderer;
class Scene;
class SessionRecorder;

/// The phase of one finger's event, as a host reports it.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// What a host hands the runner at start. Every field has a working default.
struct HostStartOptions {
    /// Folder of the game's files, as the host found it; empty for "resources" in the working
    /// folder.
    std::string resourceRoot;
    /// Where the settings store lives (--data-dir); empty for the store's default folder.
    std::string dataDirectory;
    /// The sound device; null keeps the sound engine's current backend.
    std::unique_ptr<SoundBackend> soundBackend;
    /// Makes the game's application object (called once, by start, which then calls its
    /// applicationWillLaunch); null or a null result runs `startScene` instead.
    Application* (*createApplication)() = nullptr;
    /// The first scene when there is no application (autoreleased, or null on failure).
    Scene* (*startScene)() = nullptr;
    /// How the design area fits the surface: desktop hosts letterbox, phones stretch.
    ResolutionPolicy policy = ResolutionPolicy::ExactFit;
    /// Design-sized off-screen images the renderer's pool makes once the first frame is on
    /// screen (at the start of the second), so the first screen change that needs them finds
    /// them ready.
    int keptWindowImages = 0;
    /// Blend functions the renderer builds its pipelines for once the first frame is on
    /// screen (see Renderer::warmBlendFunctions).
    std::vector<BlendFunc> warmBlendFunctions;
    /// Once the first frame is on screen, decode the atlas pages nobody has asked for yet on
    /// worker threads; the frames that follow upload them.
    bool decodePagesInBackground = false;
    /// The random source's seed (--seed), set before the application is made; none keeps the
    /// source as it is.
    std::optional<std::uint64_t> seed;
    /// A fixed device clock (--clock), set before the application is made; none keeps the
    /// clock as it is.
    std::optional<LocalDateTime> clock;
};

/// The one place that starts, restores and stops the engine for a host. Desktop, headless and
/// phone hosts only translate their events into these calls, in this order:
///
///     start(options)                 once: resources, data folder, sound backend
///     surfaceCreated(w, h, fb)       each time the host has a new GL surface; the first call
///                                    makes the renderer and launches the application (or the
///                                    start scene), later calls restore the lost GL context
///     surfaceResized(w, h, pw, ph)   when the surface changes size
///     touch(phase, finger, point)    any number, between frames
///     frame(elapsedSeconds)          once per displayed frame: the time measured since the
///                                    last; the runner runs the fixed steps it covers
///     enterBackground() / enterForeground()
///     backPressed()                  the host's back control
///     stop()                         once, while the GL context is still current
///
/// Main thread (the GL thread) only. One runner per process, reached through getInstance.
class HostRunner {
public:
    static HostRunner& getInstance();
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    /// Points the file lookup at the resources, the store at its folder and the sound engine
    /// at its backend, then makes the application and lets it prepare its launch (before any
    /// GL context). Returns false (logged) when the data folder cannot be made. A second call
    /// without stop does nothing.
    [[nodiscard]] bool start(HostStartOptions options);
    bool isStarted() const { return m_started; }

    /// A GL context is current with a surface of `width` x `height` (window points, which are
    /// also the pixels unless surfaceResized says otherwise), drawn into `framebuffer` (0 for
    /// the window). First call: makes the renderer, then launches the application or the start
    /// scene when start was called. Later calls: restore every GL object of the engine and
    /// post "event_come_to_foreground". Returns false (logged) when GL or the launch fail.
    [[nodiscard]] bool surfaceCreated(int width, int height, unsigned framebuffer = 0);
    /// The surface is `width` x `height` window points and `pixelWidth` x `pixelHeight` pixels
    /// (more on high-density screens). Touches are in window points.
    void surfaceResized(int width, int height, int pixelWidth, int pixelHeight);
    /// Sets where frames go (an off-screen host changing its frame buffer).
    void setFramebuffer(unsigned framebuffer);

    /// One finger's event at `windowPoint` (window points, origin top left, y down).
    void touch(TouchPhase phase, int finger, Vec2 windowPoint);
    /// The same at a point already in design points (origin bottom left): scripts use it.
    /// The one rule for points outside the design area, on every host: a finger that goes
    /// down outside is dropped with all its later events; a finger that went down inside is
    /// held to the area's edges.
    void touchAtDesign(TouchPhase phase, int finger, Vec2 designPoint);
    /// The game's fixed step: every host advances it by whole steps of this length, so a
    /// recorded session replays step for step.
    static constexpr double kStepSeconds = 1.0 / 60;
    /// Steps one frame call runs at most; after a longer stall the rest of the time is dropped
    /// and the game runs slow rather than in a burst.
    static constexpr int kMaxCatchUpSteps = 5;

    /// A host's frame: `elapsedSeconds` is the time it measured since its previous frame (a
    /// window loop's counter, a phone renderer's frame time, the difference of a browser's
    /// animation-frame timestamps). Adds it to the time owed and runs as many whole steps as
    /// that covers, at most kMaxCatchUpSteps and at most `maxSteps`; a negative or non-finite
    /// time counts as none. Returns the steps run (0 when the next is not due yet).
    int frame(double elapsedSeconds, int maxSteps = kMaxCatchUpSteps);
    /// Seconds until the next step falls due, for a host without vsync that sleeps between
    /// frames.
    double secondsUntilNextStep() const;
    /// Runs exactly one step of kStepSeconds, whatever time passed: the headless host, scripts
    /// and tests. While the loop is stopped in the background only a fixed device clock moves
    /// on, as the device's own clock does.
    void step();
    /// The app left the foreground: every finger is cancelled, the application (or, without
    /// one, the director) stops the loop, the store saves. Repeated calls do nothing.
    void enterBackground();
    /// The app is back: the loop starts again. Does nothing unless in the background.
    void enterForeground();
    bool isInBackground() const;
    /// The host's back control was pressed (Android's Back, Escape on a desktop): handed to
    /// the application. Ignored in the background.
    void backPressed();

    /// Ends the running scene, saves and closes the store and the recording, drops the sound
    /// backend and the renderer (the GL context must still be current). Returns false when the
    /// store or the recording could not be saved. The runner can be started again afterwards.
    bool stop();

    /// The renderer made by the first surfaceCreated, or null.
    Renderer* renderer() const { return m_renderer.get(); }
    /// The resource folder start chose.
    const std::string& resourceRoot() const { return m_resourceRoot; }
    /// Whether the first surface launched an application or a start scene.
    bool isLaunched() const { return m_launched; }

    /// Records the session from here on into `path` as a driver script (seed, clock, touches,
    /// background and foreground, the frames between them) that the headless runner replays.
    /// Fixes the device clock at its current local time (whole seconds) and restarts the random
    /// source from its seed (its low 32 bits), so a replay starts where this run does; call it
    /// before the first surface. False with `error` when the file cannot be written.
    [[nodiscard]] bool startRecording(const std::string& path, std::string& error);
    /// The recording, or null when none runs. stop() closes it.
    SessionRecorder* recorder() const { return m_recorder.get(); }

    /// Drops the renderer without touching the scene or the store: an off-screen host that
    /// destroys its context for good (tests) calls it while the context is still current.
    void releaseRenderer();

private:
    HostRunner();
    ~HostRunner();
    bool launch();
    void applySurface();
    void afterFirstFrame();

    HostStartOptions m_options;
    std::string m_resourceRoot;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<SessionRecorder> m_recorder;
    std::set<int> m_droppedFingers;  // went down outside the design area
    unsigned m_framebuffer = 0;
    int m_width = 0, m_height = 0;
    int m_pixelWidth = 0, m_pixelHeight = 0;
    double m_owedSeconds = 0;  // measured time not yet run as steps
    bool m_started = false;
    bool m_launched = false;
    bool m_firstFrameDrawn = false;
    bool m_afterFirstFrameDone = false;  // the work the first frame left for the second
};

}  // namespace engine

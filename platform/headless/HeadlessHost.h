#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Renderer;
}

namespace platform {

/// An off-screen GLES2 context (EGL, Mesa's surfaceless platform) for the engine's runner:
/// it makes the context and the frame and hands them to engine::HostRunner, which makes the
/// renderer (and, when it was started, launches the game) and restores it after a context
/// loss. Frames are fixed 1/60 s steps; the design area is stretched over the frame. Needs no
/// display. One host at a time.
class HeadlessHost {
public:
    HeadlessHost();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    /// Starts loading the GL driver (the EGL display) and making the context on a helper
    /// thread, so that they run beside the runner's start instead of after it; start waits for
    /// them and makes the context current. Optional: start does both itself otherwise.
    void openDisplayAhead();
    /// Creates the context and the frame and reports the surface to the runner (which makes
    /// the renderer, and launches the game when the runner was started). Returns false
    /// (logged) when EGL, GL or the launch refuse.
    bool start(int widthPixels = 640, int heightPixels = 1136);
    /// Releases the renderer and the context; the engine's textures stay, without GL names.
    void stop();
    bool isStarted() const { return m_started; }
    /// False between loseContext and recreateContext.
    bool hasContext() const { return m_context != nullptr; }

    /// Runs `frames` of the runner's fixed steps (1/60 s each), flushing GL after each and, as a
    /// window's buffer swap does, letting at most one frame's GL work wait behind the next.
    void step(int frames = 1);
    /// Pixels of the current frame as RGBA rows, top row first, opaque (as a screen shows
    /// them, whatever alpha the frame holds).
    std::vector<std::uint8_t> readPixels();
    /// Writes the current frame as a PNG file.
    bool saveScreenshot(const std::string& path);
    /// With true, frames leave the screen unfilled (off-screen images are still drawn) and
    /// readPixels draws the current frame once more, unchanged, before it reads: the software
    /// GL driver's fill is most of a frame's cost, and tests and scripts look at few frames.
    /// False by default, so every frame is filled as on a device (benchmarks time that).
    void setScreenOnDemand(bool onDemand);

    /// Destroys the GL context as a device does when the app loses its surface: every GL
    /// object dies with it.
    void loseContext();
    /// Makes a new context and frame and runs the engine's restore path on them.
    bool recreateContext();

    /// The runner's renderer, or null before start.
    engine::Renderer* renderer() const;
    int width() const { return m_width; }
    /// The off-screen framebuffer frames are drawn into (its GL name).
    unsigned framebuffer() const { return m_framebuffer; }
    int height() const { return m_height; }

private:
    bool createContext();
    /// Waits for openDisplayAhead's thread, if any; m_display is then set or its error logged.
    void finishDisplayAhead();
    bool createFrame();
    void destroyContext();
    /// Fences the frame just flushed and waits for the one before it.
    void boundFramesInFlight();
    void dropFrameFence();

    void* m_display = nullptr;
    std::thread m_displayAhead;
    void* m_contextAhead = nullptr;  // made by openDisplayAhead's thread, not current yet
    int m_displayAheadError = 0;     // the EGL error of a display opened ahead that failed
    void* m_context = nullptr;
    void* m_frameFence = nullptr;  // the previous frame's fence (an EGL sync), if any
    unsigned m_framebuffer = 0;
    unsigned m_colorTexture = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_started = false;
    bool m_screenOnDemand = false;
};

}  // namespace platform

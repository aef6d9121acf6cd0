/*
 * Makes a GLES2 context with no window surface and a frame buffer backed by a texture, and reports
 * them to the shared HostRunner, which draws there. Both start and recreateContext go through
 * createContext and createFrame; step then advances the runner and limits queued GL work, and
 * readPixels redraws a stale screen before reading it. openDisplayAhead can do the EGL part on a
 * helper thread, which createContext and stop join before using its results. Teardown runs from
 * the renderer to the context to the display.
 */
#include "platform/headless/HeadlessHost.h"

#include "platform/SanitizerSuppressions.h"
#include "platform/SurfacelessGL.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"
#include "engine/host/HostRunner.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace platform {

namespace {

// Extension functions, looked up at run time because an EGL library need not export them.
struct FenceCalls {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

// The display's fence calls, or all null when it has no fences.
const FenceCalls& fenceCalls(EGLDisplay display) {
    // Looked up on the first call and kept, since step asks for them after each frame.
    static FenceCalls calls;
    static bool looked = false;
    if (!looked) {
        looked = true;
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (extensions && std::strstr(extensions, "EGL_KHR_fence_sync")) {
            calls.create =
                reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            calls.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(
                eglGetProcAddress("eglClientWaitSyncKHR"));
            calls.destroy =
                reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        }
        // All or nothing: one missing call clears the three, so boundFramesInFlight needs to test
        // just one of them.
        if (!calls.create || !calls.wait || !calls.destroy) calls = FenceCalls{};
    }
    return calls;
}

}  // namespace

HeadlessHost::HeadlessHost() = default;

HeadlessHost::~HeadlessHost() { stop(); }

namespace {

void logNoDisplay(EGLint error) {
    if (error == EGL_BAD_ACCESS)
        ENGINE_LOG_ERROR("headless: eglGetPlatformDisplayEXT is missing");
    else
        ENGINE_LOG_ERROR("headless: no surfaceless EGL display (0x%x)", error);
}

}  // namespace

void HeadlessHost::openDisplayAhead() {
    // Assigning to a std::thread that is still joinable would end the program, so a second call
    // does nothing.
    if (m_display || m_displayAhead.joinable()) return;
    m_displayAhead = std::thread([this] {
        EGLint error = EGL_SUCCESS;
        EGLDisplay display = openSurfacelessDisplay(error);
        m_displayAheadError = error;
        // A context made here is made current by the main thread (none is current here).
        if (display != EGL_NO_DISPLAY) m_contextAhead = createGLES2Context(display);
        m_display = display;
        // The thread's own EGL state goes with it; the display stays for the main thread.
        GL_DRIVER_SCOPE;
        eglReleaseThread();
    });
}

void HeadlessHost::finishDisplayAhead() {
    if (!m_displayAhead.joinable()) return;
    // The join also makes the thread's writes to m_display, m_contextAhead and the error visible
    // here without a lock.
    m_displayAhead.join();
    if (!m_display) logNoDisplay(m_displayAheadError);
}

bool HeadlessHost::createContext() {
    GL_DRIVER_SCOPE;
    finishDisplayAhead();
    // No display means that none was opened ahead or that the attempt failed, in which case it is
    // tried once more. After loseContext the display is still open and is used again.
    if (!m_display) {
        EGLint error = EGL_SUCCESS;
        m_display = openSurfacelessDisplay(error);
        if (!m_display) {
            logNoDisplay(error);
            return false;
        }
    }
    EGLDisplay display = m_display;
    // The bound API is EGL state of each thread, so a binding made on the helper thread does not
    // count here.
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext context = m_contextAhead ? m_contextAhead : createGLES2Context(display);
    // The context now belongs to this call: stop must not destroy it a second time, and a later
    // recreateContext must make a new one.
    m_contextAhead = nullptr;
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        ENGINE_LOG_ERROR("headless: cannot create a GLES2 context (0x%x)", eglGetError());
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        return false;
    }
    // Stored before createFrame, so that stop can still destroy the context when the frame fails.
    m_context = context;
    return createFrame();
}

bool HeadlessHost::createFrame() {
    GL_DRIVER_SCOPE;
    GL_CHECK(glGenTextures(1, &m_colorTexture));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, m_colorTexture));
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, nullptr));
    // The default minifying filter expects mipmaps; with its single level the texture would be
    // incomplete for sampling.
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    GL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer));
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                    m_colorTexture, 0));
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOG_ERROR("headless: frame buffer incomplete (0x%x)", status);
        return false;
    }
    return true;
}

void HeadlessHost::destroyContext() {
    GL_DRIVER_SCOPE;
    if (!m_context) return;
    // The fence belongs to the display, so it is destroyed while m_display is still open.
    dropFrameFence();
    // Told before the context goes, so that owners of GL objects that ask isGLContextAlive, as
    // WindowFrame::destroy does, skip their deletions.
    engine::setGLContextAlive(false);
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    m_context = nullptr;
    // The texture and frame buffer died with the context; clearing the names is enough.
    m_framebuffer = 0;
    m_colorTexture = 0;
}

bool HeadlessHost::start(int widthPixels, int heightPixels) {
    if (m_started) return true;
    m_width = widthPixels;
    m_height = heightPixels;
    if (!createContext()) return false;
    // Set before the runner is called, because renderer() answers null and stop leaves the
    // runner's renderer alone until it is true.
    m_started = true;
    engine::HostRunner& runner = engine::HostRunner::getInstance();
    if (!runner.surfaceCreated(m_width, m_height, m_framebuffer)) {
        // With no renderer everything is undone. If one exists, the refusal came later, and the
        // host stays started until stop.
        if (!runner.renderer()) stop();
        return false;
    }
    // A choice made before start could only be remembered, as there was no renderer to take it; it
    // is applied here.
    setScreenOnDemand(m_screenOnDemand);
    return true;
}

void HeadlessHost::setScreenOnDemand(bool onDemand) {
    m_screenOnDemand = onDemand;
    if (engine::Renderer* frameRenderer = renderer()) {
        frameRenderer->setScreenSubmission(!onDemand);
        // The frame buffer keeps its pixels: a frame draws only what changed.
        frameRenderer->setScreenKept(true);
    }
}

engine::Renderer* HeadlessHost::renderer() const {
    return m_started ? engine::HostRunner::getInstance().renderer() : nullptr;
}

void HeadlessHost::stop() {
    GL_DRIVER_SCOPE;
    // First of all, since the thread may still be writing m_display and m_contextAhead, which the
    // next lines use.
    if (m_displayAhead.joinable()) m_displayAhead.join();
    // Still set when the host stops before createContext took the context over.
    if (m_contextAhead) eglDestroyContext(m_display, m_contextAhead);
    m_contextAhead = nullptr;
    // Comes before destroyContext, so that a context not yet lost is still current while the
    // renderer is released.
    if (m_started) engine::HostRunner::getInstance().releaseRenderer();
    m_started = false;
    destroyContext();
    if (m_display) {
        eglTerminate(m_display);
        // Frees the thread's EGL state too, which terminate alone keeps.
        eglReleaseThread();
        m_display = nullptr;
    }
}

void HeadlessHost::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::HostRunner::getInstance().step();
        // A window's buffer swap hands the frame to the driver; without one, a later frame
        // would pay for the GL work every earlier frame queued.
        if (m_context) {
            // Skipped between loseContext and recreateContext, when the runner steps on without a
            // context.
            GL_DRIVER_SCOPE;
            glFlush();
            boundFramesInFlight();
        }
    }
}

void HeadlessHost::boundFramesInFlight() {
    // Without a swap the software driver lets the main thread run dozens of frames ahead, and
    // then one frame waits for all their queued fill: a frame's time would be its backlog's.
    const FenceCalls& calls = fenceCalls(m_display);
    if (!calls.create) return;
    // The new fence is made before the wait on the old one. After frame 3, fence 3 is queued and
    // fence 2 waited for, so frame 2 is finished and only frame 3 may still be running.
    EGLSyncKHR fence = calls.create(m_display, EGL_SYNC_FENCE_KHR, nullptr);
    if (m_frameFence) {
        // The fence was queued after its own frame's flush; the flush bit makes sure it reaches
        // the driver, as this wait has no time limit.
        calls.wait(m_display, m_frameFence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        calls.destroy(m_display, m_frameFence);
    }
    // If no fence could be made, null is kept and the next step does not wait.
    m_frameFence = fence == EGL_NO_SYNC_KHR ? nullptr : fence;
}

void HeadlessHost::dropFrameFence() {
    if (!m_frameFence) return;
    const FenceCalls& calls = fenceCalls(m_display);
    if (calls.destroy) calls.destroy(m_display, m_frameFence);
    m_frameFence = nullptr;
}

std::vector<std::uint8_t> HeadlessHost::readPixels() {
    GL_DRIVER_SCOPE;
    // Without a context the result is all zeros but has the full size: 640 x 1136 x 4 is 2,908,160
    // bytes, so saveScreenshot still has enough to write.
    if (!m_context)
        return std::vector<std::uint8_t>(static_cast<std::size_t>(m_width) * m_height * 4);
    engine::Renderer* frameRenderer = renderer();
    if (frameRenderer && frameRenderer->isScreenStale()) {
        // The last frame left the screen unfilled: the same scene, drawn again as it stands,
        // is that frame's picture.
        frameRenderer->setScreenSubmission(true);
        engine::Director::getInstance()->drawScene();
        // Back to the mode chosen through setScreenOnDemand, so that reading once does not make
        // later frames fill the screen.
        frameRenderer->setScreenSubmission(!m_screenOnDemand);
    }
    return engine::readFramebufferPixels(m_framebuffer, m_width, m_height);
}

bool HeadlessHost::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> pixels = readPixels();
    return engine::writePng(path, m_width, m_height, pixels.data());
}

// The display, the runner's renderer and m_started stay, which is how recreateContext knows there
// is something to restore.
void HeadlessHost::loseContext() { destroyContext(); }

bool HeadlessHost::recreateContext() {
    if (m_context) return true;
    if (!createContext()) return false;
    // A host that was never started gets its context and frame, but no surface is reported to the
    // runner.
    if (m_started) {
        if (!engine::HostRunner::getInstance().surfaceCreated(m_width, m_height, m_framebuffer))
            return false;
        setScreenOnDemand(m_screenOnDemand);
    }
    return true;
}

}  // namespace platform

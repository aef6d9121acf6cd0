/*
 * Opens an EGL display that needs no window system, makes GLES2 contexts on it, and uses both to
 * load the driver on a helper thread. begin starts the thread, which stores its display and
 * context in the members as it obtains them. end joins the thread and then releases whatever was
 * stored, so a start that stopped halfway is undone too.
 */
#include "platform/SurfacelessGL.h"

#include <EGL/eglext.h>

#include <vector>

#include "engine/render/GL.h"
#include "engine/render/ShaderProgram.h"

namespace platform {

EGLDisplay openSurfacelessDisplay(EGLint& error) {
    GL_DRIVER_SCOPE;
    error = EGL_SUCCESS;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = EGL_BAD_ACCESS;
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglGetError();
        // A display can be denied without an EGL error being recorded; callers still get a failure
        // code with EGL_NO_DISPLAY.
        if (error == EGL_SUCCESS) error = EGL_BAD_DISPLAY;
        return EGL_NO_DISPLAY;
    }
    return display;
}

EGLContext createGLES2Context(EGLDisplay display) {
    GL_DRIVER_SCOPE;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // count stays 0 when no config matches or the query fails; the context is then asked for
    // without a config, which EGL may refuse.
    return eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                            contextAttributes);
}

namespace {

// Compiles and links each program in the current context and deletes it again, logging nothing:
// the driver's compiler is set up and its shader cache holds them, so the same sources build at
// once afterwards.
void warmShaderCompiler(const std::vector<ProgramSources>& programs) {
    for (const ProgramSources& sources : programs) {
        // Deleted as it goes out of scope, while the context is still current.
        engine::ShaderProgram program(sources.vertex, sources.fragment);
        if (!program.build(false)) return;
    }
}

}  // namespace

void DriverWarmUp::begin(std::initializer_list<ProgramSources> programs) {
    // A thread that has finished stays joinable until end joins it, so begin works again only
    // after end.
    if (m_thread.joinable()) return;
    // The list's array may be gone before the thread runs, so the pointers are copied into a
    // vector.
    m_thread = std::thread([this, sources = std::vector<ProgramSources>(programs)] {
        EGLint error = EGL_SUCCESS;
        EGLDisplay display = openSurfacelessDisplay(error);
        if (display == EGL_NO_DISPLAY) return;
        m_display = display;
        EGLContext context = createGLES2Context(display);
        if (context == EGL_NO_CONTEXT) return;
        m_context = context;
        GL_DRIVER_SCOPE;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return;
        warmShaderCompiler(sources);
        // A context still current on a thread would only be marked for deletion by
        // eglDestroyContext in end.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    });
}

void DriverWarmUp::end() {
    if (!m_thread.joinable()) return;
    // The thread writes both handles without a lock; they may be read only after the join.
    m_thread.join();
    GL_DRIVER_SCOPE;
    if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
    if (m_display != EGL_NO_DISPLAY) eglTerminate(m_display);
    // Cleared so that a later begin that fails early leaves end no stale handles to release.
    m_context = EGL_NO_CONTEXT;
    m_display = EGL_NO_DISPLAY;
}

}  // namespace platform

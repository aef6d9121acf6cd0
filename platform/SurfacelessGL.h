#pragma once

#include <EGL/egl.h>

#include <initializer_list>
#include <thread>

namespace platform {

/// Mesa's surfaceless EGL display, initialised (the GL driver is loaded by it); EGL_NO_DISPLAY
/// with `error` set to the EGL error when there is none.
EGLDisplay openSurfacelessDisplay(EGLint& error);
/// A GLES2 context on `display`, not made current; EGL_NO_CONTEXT when refused.
EGLContext createGLES2Context(EGLDisplay display);

/// The vertex and fragment source of one program; the texts are not copied.
struct ProgramSources {
    const char* vertex;
    const char* fragment;
};

/// Loads the GL driver and sets up its shader compiler on a helper thread, on a display and
/// context of its own, while a window host does its own start: the window's context then finds
/// the driver loaded. Best effort: when anything is refused the thread just ends, and the
/// window's own set-up reports what fails as it always did. The surfaceless display is one per
/// process and end terminates it: not for a process whose headless host holds it.
class DriverWarmUp {
public:
    DriverWarmUp() = default;
    ~DriverWarmUp() { end(); }
    DriverWarmUp(const DriverWarmUp&) = delete;
    DriverWarmUp& operator=(const DriverWarmUp&) = delete;

    /// Starts the thread; it builds `programs` once its context is current. Their texts are
    /// read on the thread and must outlive end (string literals do). A second call does
    /// nothing.
    void begin(std::initializer_list<ProgramSources> programs);
    /// Waits for the thread and lets its context and display go. Call it once the host's own
    /// context exists (the driver and the compiler then stay loaded for that context).
    void end();

private:
    std::thread m_thread;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
};

}  // namespace platform

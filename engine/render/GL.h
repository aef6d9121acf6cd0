#pragma once

#include <GLES2/gl2.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

/// Logs the pending GL error, if any, with the call and its place. Used by GL_CHECK.
void reportGLError(const char* call, const char* file, int line);

/// Marks a scope of GL or window-system calls: what the driver allocates inside (llvmpipe's JIT
/// keeps blocks for the life of the process behind frames the leak checker cannot name) is not
/// reported as a leak. The engine's own allocations stay outside these scopes. Costs nothing
/// without the sanitizer.
class GLDriverScope {
public:
    GLDriverScope() {}
    GLDriverScope(const GLDriverScope&) = delete;
    GLDriverScope& operator=(const GLDriverScope&) = delete;

private:
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler m_disabler;
#endif
};

}  // namespace engine

#define GL_DRIVER_SCOPE ::engine::GLDriverScope glDriverScope

/// Wraps one GL call: in debug builds reports any error with file, line and call; in release
/// builds it is the bare call.
#ifdef NDEBUG
#define GL_CHECK(call) call
#else
#define GL_CHECK(call)                                      \
    do {                                                    \
        call;                                               \
        ::engine::reportGLError(#call, __FILE__, __LINE__); \
    } while (false)
#endif

#pragma once

#include <GLES2/gl2.h>

namespace engine {

/// Logs the pending GL error, if any, with the call and its place. Used by GL_CHECK.
void reportGLError(const char* call, const char* file, int line);

}  // namespace engine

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

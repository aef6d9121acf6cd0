#include "engine/render/GL.h"

#include "engine/base/Log.h"

namespace engine {

void reportGLError(const char* call, const char* file, int line) {
    // Drain every queued error: GL may hold several flags at once.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        ENGINE_LOG_ERROR("GL error 0x%04x in %s at %s:%d", static_cast<unsigned>(error), call, file,
                         line);
    }
}

}  // namespace engine

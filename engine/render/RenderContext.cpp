#include "engine/render/RenderContext.h"

namespace engine {

namespace {
bool g_contextAlive = true;
}

GLStateCache& glStateCache() {
    static GLStateCache cache;
    return cache;
}

bool isGLContextAlive() { return g_contextAlive; }
void setGLContextAlive(bool alive) { g_contextAlive = alive; }

}  // namespace engine

#include "engine/render/RenderContext.h"

namespace engine {

namespace {
bool g_contextAlive = true;
unsigned g_textureContentVersion = 0;
}  // namespace

// Never destroyed: textures released by other statics at exit still tell it.
GLStateCache& glStateCache() {
    static auto* cache = new GLStateCache();
    return *cache;
}

bool isGLContextAlive() { return g_contextAlive; }
void setGLContextAlive(bool alive) { g_contextAlive = alive; }

unsigned textureContentVersion() { return g_textureContentVersion; }
void noteTextureContentChanged() { ++g_textureContentVersion; }

}  // namespace engine

/*
 * Holds the rendering state the whole process shares: one GL state cache, two flags that the host
 * sets, and the counters by which a kept screen notices changed textures.
 */
#include "engine/render/RenderContext.h"

#include <unordered_map>

namespace engine {

namespace {
bool g_contextAlive = true;
bool g_framebufferCompletenessAssured = false;
unsigned g_textureContentVersion = 0;
unsigned g_lastTextureStamp = 0;

std::unordered_map<GLuint, unsigned>& textureStamps() {
    static auto* stamps = new std::unordered_map<GLuint, unsigned>();
    return *stamps;
}
}  // namespace

// Never destroyed: textures released by other statics at exit still tell it.
GLStateCache& glStateCache() {
    static auto* cache = new GLStateCache();
    return *cache;
}

bool isGLContextAlive() { return g_contextAlive; }
void setGLContextAlive(bool alive) { g_contextAlive = alive; }

bool isFramebufferCompletenessAssured() { return g_framebufferCompletenessAssured; }
void setFramebufferCompletenessAssured(bool assured) { g_framebufferCompletenessAssured = assured; }

unsigned textureContentVersion() { return g_textureContentVersion; }
void noteTextureContentChanged() { ++g_textureContentVersion; }

// A name with no noted change reads as 0, and looking it up adds no entry.
unsigned textureContentStamp(GLuint name) {
    const auto& stamps = textureStamps();
    const auto found = stamps.find(name);
    return found == stamps.end() ? 0 : found->second;
}

// All names draw from one counter that starts at 1, so a reused name gets a stamp unlike its
// earlier ones.
void noteTextureContentChanged(GLuint name) { textureStamps()[name] = ++g_lastTextureStamp; }

}  // namespace engine

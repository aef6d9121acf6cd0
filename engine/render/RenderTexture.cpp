/*
 * Draws nodes into a texture through a frame buffer of its own and shows the result with a child
 * sprite. begin makes that frame buffer the current renderer's target, later draws go there, and
 * end takes it off again, so images drawn inside one another must close in reverse order. Each
 * instance stands in a registry from construction to destruction, which is how restoreAll finds
 * them after a context loss and gives them new frame buffers.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Never destroyed, like the texture registry: statics may release render textures at exit.
std::vector<RenderTexture*>& registry() {
    static auto* all = new std::vector<RenderTexture*>();
    return *all;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleasedBy<RenderTexture>(&RenderTexture::initWithSize, width, height);
}

RenderTexture::RenderTexture() { registry().push_back(this); }

RenderTexture::~RenderTexture() {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // After a context loss the name is dead and must not be deleted. A frame buffer left by an
    // init that failed after creating it is freed here too.
    if (m_framebuffer && isGLContextAlive()) glDeleteFramebuffers(1, &m_framebuffer);
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_ERROR("render texture: bad size %dx%d", width, height);
        return false;
    }
    m_texture = Texture2D::createRenderTarget(width, height);
    if (!m_texture || !createFramebuffer()) {
        ENGINE_LOG_ERROR("render texture: cannot make a %dx%d frame buffer", width, height);
        return false;
    }
    Size size = m_texture->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_sprite = Sprite::createWithTexture(m_texture.get());
    m_sprite->setPosition(size.width / 2, size.height / 2);
    addChild(m_sprite.get());
    clear(0, 0, 0, 0);
    return true;
}

// Puts back the binding it found, so an image made while another target is being drawn does not
// redirect those draws. The status query is skipped when completeness is assured. The texture must
// have its current GL name before this runs.
bool RenderTexture::createFramebuffer() {
    GL_DRIVER_SCOPE;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer));
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                    m_texture->getName(), 0));
    const bool complete = isFramebufferCompletenessAssured() ||
                          glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous)));
    return complete;
}

// A second begin before end is ignored, so the renderer gets one push for the one pop that end
// makes.
void RenderTexture::begin() {
    Renderer* renderer = Renderer::current();
    if (!renderer || m_drawing) return;
    m_drawing = true;
    m_texture->markDrawnContent();
    renderer->pushRenderTarget(m_framebuffer, m_texture->getPixelsWide(),
                               m_texture->getPixelsHigh());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    Renderer* renderer = Renderer::current();
    if (!renderer || !m_drawing) return;
    m_drawing = false;
    renderer->popRenderTarget();
}

// Outside begin/end, with a renderer current, this opens the target, comes back here with
// m_drawing set to do the clear, and closes the target again.
void RenderTexture::clear(float r, float g, float b, float a) {
    if (m_drawing) {
        // Whatever was drawn before is gone, so only the clear remains until the next draw.
        const float color[4] = {r, g, b, a};
        m_texture->markClearedTo(color);
        if (Renderer* renderer = Renderer::current()) renderer->clear(Color4F{r, g, b, a});
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::drawNode(Node* node) {
    Renderer* renderer = Renderer::current();
    if (!node || !renderer) return;
    if (!m_drawing) {
        ENGINE_MISUSE("render texture: drawNode outside begin/end");
        return;
    }
    m_texture->markDrawnContent();
    // visit takes the parent's transform and the node adds its own: under an unscaled parent at
    // (100, 50), a node at (10, 0) lands at pixel (110, 50). A node without a parent starts from
    // the identity.
    AffineTransform parent =
        node->getParent() ? node->getParent()->nodeToWorldTransform() : AffineTransform();
    node->visit(*renderer, parent);
}

void RenderTexture::resetForReuse() {
    setPosition(0, 0);
    setScale(1);
    setRotation(0);
    setVisible(true);
    setOpacity(255);
    // The handler would redraw the previous user's picture, so it must not outlive that use.
    m_restoreHandler = nullptr;
    if (m_drawing) end();
    m_sprite->setBlendFunc(BlendFunc::premultiplied());
    m_sprite->setVisible(true);
    m_sprite->setOpacity(255);
}

void RenderTexture::restoreAll() {
    for (RenderTexture* texture : registry()) {
        // The old name died with the context; textures have to be reloaded before this, as the new
        // frame buffer attaches the texture's new name.
        texture->m_framebuffer = 0;
        texture->m_drawing = false;
        if (!texture->createFramebuffer()) {
            ENGINE_LOG_ERROR("render texture: frame buffer lost for good after context loss");
            continue;
        }
        // An image that was only cleared came back filled by its texture's reload.
        if (texture->m_restoreHandler) {
            texture->clear(0, 0, 0, 0);
            texture->m_restoreHandler(texture);
        } else if (texture->m_pooled && texture->referenceCount() == 1) {
            // An idle image of a pool: whoever takes it next draws it anew.
            texture->clear(0, 0, 0, 0);
        } else if (!texture->m_texture->isOnlyCleared()) {
            ENGINE_LOG_WARNING("render texture: drawn content lost with the GL context");
            texture->clear(0, 0, 0, 0);
        }
    }
}

}  // namespace engine

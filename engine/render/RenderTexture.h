#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// An off-screen image to draw nodes into, shown through its sprite.
///
/// The node's content size is the image size in points; its anchor is the centre and its
/// sprite (a child) sits at the centre of the content, so positioning the node at a point
/// centres the picture there. Between begin and end, design point (x, y) maps to pixel
/// (x, y) of the image. After a GL context loss an image that was only cleared comes back
/// cleared to the same colour; one with drawn content calls its restore handler to be
/// redrawn, or comes back transparent when it has none.
class RenderTexture : public Node {
public:
    /// Autoreleased render texture of `width` x `height` pixels, or nullptr (logged) when
    /// the size is not positive or GL refuses the frame buffer.
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    /// Starts drawing into the image, keeping what it holds.
    void begin();
    /// Starts drawing into the image after clearing it to the colour (0..1 each).
    void beginWithClear(float r, float g, float b, float a);
    /// Stops drawing into the image; drawing goes back to where it went before begin.
    void end();
    /// Clears the image to the colour at once.
    void clear(float r, float g, float b, float a);
    /// Draws `node` and its children into the image as they would appear on screen (with
    /// its parent's world transform). Call between begin and end.
    void drawNode(Node* node);

    /// Called after a context loss to redraw the image (it is cleared to transparent first).
    void setRestoreHandler(std::function<void(RenderTexture*)> handler) {
        m_restoreHandler = std::move(handler);
    }

    /// The sprite that shows the image (a child of this node).
    Sprite* getSprite() const { return m_sprite.get(); }
    Texture2D* getTexture() const { return m_texture.get(); }

    const char* className() const override { return "RenderTexture"; }

    /// After a context loss, once textures are reloaded: makes the frame buffers again.
    static void restoreAll();

    /// Kept by a RenderTargetPool: while nobody else holds it its lost content is no loss.
    void setPooled(bool pooled) { m_pooled = pooled; }
    bool isPooled() const { return m_pooled; }
    /// Back to the state of a new image except its pixels (a pool hands it out again).
    void resetForReuse();

private:
    bool createFramebuffer();

    Ref<Texture2D> m_texture;
    Ref<Sprite> m_sprite;
    unsigned m_framebuffer = 0;
    bool m_drawing = false;
    bool m_pooled = false;
    std::function<void(RenderTexture*)> m_restoreHandler;
};

}  // namespace engine

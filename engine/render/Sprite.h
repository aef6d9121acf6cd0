#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node that shows a region of a texture.
///
/// Its content size is the frame's original (untrimmed) size. Colour and opacity come from
/// the node's displayed values; the texture is retained. A sprite without a texture draws
/// nothing (an empty holder node).
class Sprite : public Node, public FrameDisplay {
public:
    /// Autoreleased sprite without a texture.
    static Sprite* create();
    /// Autoreleased sprite of the whole image `fileName` (a plain file or a region of an
    /// atlas page), or nullptr when it is missing.
    [[nodiscard]] static Sprite* create(const std::string& fileName);
    /// Autoreleased sprite of `rect` (pixels, origin top left) of the image `fileName`.
    [[nodiscard]] static Sprite* create(const std::string& fileName, const Rect& rect);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Autoreleased sprite of the frame `frameName` from SpriteFrameCache, or nullptr.
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Shows `rect` of the texture, unrotated and untrimmed; sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize, Vec2 offset = Vec2());
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    /// Shows `frame` (retained): its texture and region.
    void setDisplayFrame(SpriteFrame* frame) override;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// The frame shown now, or nullptr when none was set.
    SpriteFrame* displayFrame() const override { return m_frame.get(); }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(BlendFunc blend) {
        m_blend = blend;
        m_blendBatchKey = Renderer::blendBatchKey(blend.key());
        updateShortDraw();
    }
    BlendFunc getBlendFunc() const { return m_blend; }

    /// The image file or frame name the sprite was made from ("" when unknown).
    const std::string& getImageName() const { return m_imageName; }
    void setImageName(const std::string& name) { m_imageName = name; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void setVisible(bool visible) override;

    /// Final: every sprite, of whatever subclass, draws its one quad the same way, so a leaf
    /// sprite's visit writes it without a virtual call. A node that draws otherwise is a Node.
    void draw(Renderer& renderer, const AffineTransform& transform) final;
    /// A sprite without children is drawn here, without the general walk or the virtual draw;
    /// one with children takes Node::visit.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* className() const override { return "Sprite"; }
    /// A sprite shows its named frame, or else the image file it was made from.
    void describe(NodeDescription& description) const override;

    /// The sprite's quad under `transform`, coloured with the displayed colour; for nodes that
    /// draw sprite-like geometry themselves.
    Quad makeQuad(const AffineTransform& transform) const;
    void makeQuad(const AffineTransform& transform, Quad& quad) const;

protected:
    void updateGeometry();
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

    // What a draw reads comes first.
    Ref<Texture2D> m_texture;
    // Renderer::blendBatchKey of m_blend.key().
    std::uint64_t m_blendBatchKey = Renderer::blendBatchKey(BlendFunc::premultiplied().key());
    // Where the quad sits in node space: x0, y0, x1, y1 (aligned, as are the corners: SSE
    // reads each whole).
    alignas(16) float m_quadBounds[4] = {};
    // Texture coordinates of bl, br, tl, tr, each with the displayed colour times the
    // displayed opacity as the vertices take it; the colour is kept in step by the two
    // updates above so a draw does not recompute it.
    alignas(16) VertexLook m_corners[4];
    BlendFunc m_blend = BlendFunc::premultiplied();
    // Shown, with a texture, not wholly transparent and without children: what visit's
    // short path needs, in one flag kept by the changes of each (a child taken away again
    // leaves it off until the next of them, which only costs the short path).
    bool m_shortDraw = false;
    bool m_rotated = false;
    bool m_flipX = false;
    bool m_flipY = false;
    Ref<SpriteFrame> m_frame;
    Rect m_rect;
    Vec2 m_frameOffset;
    std::string m_imageName;

private:
    /// visit for every sprite the short path in visit does not take.
    void visitInGeneral(Renderer& renderer, const AffineTransform& parentTransform);
    void writeQuad(const AffineTransform& t, Quad& q) const;
    /// writeQuad of parent.concat(nodeToParentTransform()) for a parent without rotation or
    /// skew (b = c = 0), with the same result and about half the arithmetic.
    void writeQuadUnderAxisAligned(const AffineTransform& parent, Quad& q) const;
    void writeCorners(float a, float b, float c, float d, float tx, float ty, Quad& q) const;
    void setVertexColor(Color4B color);
    void updateShortDraw();
};

}  // namespace engine

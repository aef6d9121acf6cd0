#include "engine/render/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeDescription.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& fileName) {
    if (SpriteFrame* region = TextureCache::getInstance()->regionForImage(fileName)) {
        Sprite* sprite = createWithSpriteFrame(region);
        if (sprite) sprite->m_imageName = fileName;
        return sprite;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return nullptr;
    Sprite* sprite = createWithTexture(texture);
    if (sprite) sprite->m_imageName = fileName;
    return sprite;
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    SpriteFrame* frame = SpriteFrame::create(fileName, rect);
    if (!frame) return nullptr;
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->m_imageName = fileName;
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createAutoreleasedBy<Sprite>(&Sprite::initWithTexture, texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createAutoreleasedBy<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_ERROR("sprite: no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->m_imageName = frameName;
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init()) return false;
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    updateGeometry();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize, Vec2 offset) {
    m_rect = rect;
    m_rotated = rotated;
    m_frameOffset = offset;
    setContentSize(untrimmedSize);
    updateGeometry();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_LOG_ERROR("sprite: setDisplayFrame with no frame");
        return;
    }
    Ref<SpriteFrame> keep(frame);
    m_frame = frame;
    m_texture = frame->getTexture();
    if (!frame->getName().empty()) m_imageName = frame->getName();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize(),
                   frame->getOffset());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rotated && frame->getOffset() == m_frameOffset;
}

void Sprite::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    m_flipX = flip;
    updateGeometry();
}

void Sprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    updateGeometry();
}

void Sprite::updateGeometry() {
    Size content = getContentSize();
    // A trimmed region sits off-centre inside the original image by its offset.
    float x = (content.width - m_rect.size.width) / 2 + m_frameOffset.x;
    float y = (content.height - m_rect.size.height) / 2 + m_frameOffset.y;
    if (m_flipX) x = content.width - x - m_rect.size.width;
    if (m_flipY) y = content.height - y - m_rect.size.height;
    m_localRect = Rect(x, y, m_rect.size.width, m_rect.size.height);
    if (!m_texture) return;

    const float width = static_cast<float>(m_texture->getPixelsWide());
    const float height = static_cast<float>(m_texture->getPixelsHigh());
    const bool bottomUp = m_texture->isFlippedVertically();
    auto u = [&](float px) { return packTexCoord(px / width); };
    auto v = [&](float py) { return packTexCoord(bottomUp ? 1 - py / height : py / height); };
    const float rx = m_rect.origin.x, ry = m_rect.origin.y;
    const float rw = m_rect.size.width, rh = m_rect.size.height;
    enum { BL, BR, TL, TR };
    if (m_rotated) {
        // Packed turned clockwise: the page region is rh wide and rw high.
        m_u[BL] = u(rx), m_v[BL] = v(ry);
        m_u[BR] = u(rx), m_v[BR] = v(ry + rw);
        m_u[TL] = u(rx + rh), m_v[TL] = v(ry);
        m_u[TR] = u(rx + rh), m_v[TR] = v(ry + rw);
    } else {
        m_u[BL] = m_u[TL] = u(rx);
        m_u[BR] = m_u[TR] = u(rx + rw);
        m_v[TL] = m_v[TR] = v(ry);
        m_v[BL] = m_v[BR] = v(ry + rh);
    }
    auto swapCorners = [&](int a, int b) {
        std::swap(m_u[a], m_u[b]);
        std::swap(m_v[a], m_v[b]);
    };
    if (m_flipX) swapCorners(BL, BR), swapCorners(TL, TR);
    if (m_flipY) swapCorners(BL, TL), swapCorners(BR, TR);
}

Quad Sprite::makeQuad(const AffineTransform& t) const {
    Quad q;
    makeQuad(t, q);
    return q;
}

void Sprite::makeQuad(const AffineTransform& t, Quad& q) const {
    const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    const float x0 = m_localRect.getMinX(), x1 = m_localRect.getMaxX();
    const float y0 = m_localRect.getMinY(), y1 = m_localRect.getMaxY();
    QuadVertex* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        QuadVertex& vertex = *corners[i];
        vertex.x = t.a * xs[i] + t.c * ys[i] + t.tx;
        vertex.y = t.b * xs[i] + t.d * ys[i] + t.ty;
        vertex.u = m_u[i];
        vertex.v = m_v[i];
        vertex.color = color;
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_texture || (getDisplayedOpacity() == 0 && m_blend == BlendFunc::premultiplied())) return;
    makeQuad(transform, *renderer.reserveQuads(1, m_texture->getName(), m_blend));
}

// -- Automation ----------------------------------------------------------------------------

void Sprite::describe(NodeDescription& description) const {
    if (m_frame && !m_frame->getName().empty()) {
        // An image packed into an atlas page is shown through a region frame named after
        // the image file: that is still the image, not a sprite frame.
        const std::string& name = m_frame->getName();
        if (TextureCache::getInstance()->loadedRegionForImage(name) == m_frame.get()) {
            description.image = name;
        } else {
            description.frame = name;
        }
    } else {
        description.image = m_imageName;
    }
}

}  // namespace engine

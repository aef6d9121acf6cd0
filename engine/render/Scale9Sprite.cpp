/*
 * Draws an image as a grid of up to nine quads whose corners keep their size while the rest
 * stretches. The factories all end in createWithSpriteFrame, which refuses a null frame and runs
 * initWithSpriteFrame. Frame, insets and content size are only stored; draw derives the whole grid
 * from them on each call, so a change to any of them needs no rebuild.
 */
#include "engine/render/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& capInsets) {
    // An atlas region is tried first; only when there is none is the file loaded as its own
    // texture and wrapped in a frame covering all of it.
    SpriteFrame* frame = TextureCache::getInstance()->regionForImage(fileName);
    if (!frame) {
        Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
        if (!texture) return nullptr;
        frame = SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_ERROR("nine-slice: no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return createAutoreleasedBy<Scale9Sprite>(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_capInsets = capInsets;
    setSpriteFrame(frame);
    // Must follow setSpriteFrame, because getOriginalSize reads the stored frame and gives an
    // empty size without one.
    setContentSize(getOriginalSize());
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the current frame. The content size is left alone here, so swapping images does
    // not resize the sprite.
    if (!frame) return;
    if (frame->isRotated())
        ENGINE_LOG_ERROR("nine-slice: frame \"%s\" is packed rotated; drawn unrotated",
                         frame->getName().c_str());
    m_frame = frame;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }

Size Scale9Sprite::getOriginalSize() const { return m_frame ? m_frame->getRect().size : Size(); }

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_frame) return;
    Texture2D* texture = m_frame->getTexture();
    const Rect& r = m_frame->getRect();
    const float w = r.size.width, h = r.size.height;
    Rect centre = m_capInsets;
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(w / 3, h / 3, w / 3, h / 3);
    // Cap widths in image pixels. Clamping the right cap to w - left keeps the two from
    // overlapping: for a 30 pixel image with default insets the centre spans 10 to 20, so left and
    // right are both 10.
    const float left = std::clamp(centre.getMinX(), 0.0f, w);
    const float right = std::clamp(w - centre.getMaxX(), 0.0f, w - left);
    const float top = std::clamp(centre.getMinY(), 0.0f, h);
    const float bottom = std::clamp(h - centre.getMaxY(), 0.0f, h - top);

    // Destination columns and rows; when the size is smaller than the caps, caps shrink.
    const Size size = getContentSize();
    auto split = [](float total, float a, float b, float out[4]) {
        // Caps that do not fit shrink in proportion. With total 30, a 20 and b 40 the scale is 0.5
        // and the stops are 0, 10, 10, 30, leaving an empty middle.
        float scale = a + b > total && a + b > 0 ? total / (a + b) : 1;
        out[0] = 0;
        out[1] = a * scale;
        out[2] = total - b * scale;
        out[3] = total;
    };
    float xs[4], ys[4];
    split(size.width, left, right, xs);
    // Bottom comes before top because node space has y up, while the insets count from the image's
    // top.
    split(size.height, bottom, top, ys);
    // Source columns (left to right) and rows (bottom to top) in page pixels, y down.
    const float sx[4] = {r.origin.x, r.origin.x + left, r.origin.x + w - right, r.origin.x + w};
    const float sy[4] = {r.origin.y + h, r.origin.y + h - bottom, r.origin.y + top, r.origin.y};
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const bool bottomUp = texture->isFlippedVertically();
    auto u = [&](float px) { return packTexCoord(px / tw); };
    // Texture rows stored bottom up need v mirrored; sy itself stays in y-down pixels either way.
    auto v = [&](float py) { return packTexCoord(bottomUp ? 1 - py / th : py / th); };
    const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());

    Quad quads[9];
    int count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as a zero-width cap or a squeezed-out middle, so
            // count may be below nine, or 0 for an empty size.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            Quad& q = quads[count++];
            auto corner = [&](QuadVertex& vertex, int cx, int cy) {
                vertex.x = t.a * xs[cx] + t.c * ys[cy] + t.tx;
                vertex.y = t.b * xs[cx] + t.d * ys[cy] + t.ty;
                vertex.u = u(sx[cx]);
                vertex.v = v(sy[cy]);
                vertex.color = color;
            };
            corner(q.bl, col, row);
            corner(q.br, col + 1, row);
            corner(q.tl, col, row + 1);
            corner(q.tr, col + 1, row + 1);
        }
    }
    renderer.drawQuads(quads, count, texture->getName(), m_blend);
}

}  // namespace engine

/*
 * Draws a sprite cut down to a fraction of its rectangle. The setters clamp their input,
 * shownFraction turns percentage, midpoint and change rate into a unit rectangle, and draw
 * interpolates the sprite's quad at that rectangle's corners, so position and texture coordinates
 * are cut together. The sprite must be set and have a texture, or nothing is drawn.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    return createAutoreleasedBy<ProgressTimer>(&ProgressTimer::initWithSprite, sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    // The size is copied here, so a sprite resized later must be set again for the timer's content
    // size to match.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    m_midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    m_barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

// Percentage 25, rate (1, 0) and midpoint (1, 0.5) give fx = 1 - 0.75 = 0.25 and fy = 1, with x =
// 1 * 0.75: the rectangle (0.75, 0, 0.25, 1), the right quarter. The clamps in the setters keep
// the result inside 0..1.
Rect ProgressTimer::shownFraction() const {
    const float alpha = m_percentage / 100.0f;
    const float fx = 1 - m_barChangeRate.x * (1 - alpha);
    const float fy = 1 - m_barChangeRate.y * (1 - alpha);
    return Rect(m_midpoint.x * (1 - fx), m_midpoint.y * (1 - fy), fx, fy);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_sprite || !m_sprite->getTexture()) return;
    const Rect shown = shownFraction();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    // The sprite's own quad in node space; the shown part is interpolated inside it, which
    // also holds for frames packed rotated.
    const Quad full = m_sprite->makeQuad(AffineTransform());
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    // Bilinear point of the full quad: first along the bottom and top edges by fx, then between
    // them by fy. The node's transform is applied after that, because the quad was made with an
    // identity transform.
    auto at = [&](float fx, float fy) {
        QuadVertex v;
        float bottomX = lerp(full.bl.x, full.br.x, fx), topX = lerp(full.tl.x, full.tr.x, fx);
        float bottomY = lerp(full.bl.y, full.br.y, fx), topY = lerp(full.tl.y, full.tr.y, fx);
        float x = lerp(bottomX, topX, fy), y = lerp(bottomY, topY, fy);
        v.x = t.a * x + t.c * y + t.tx;
        v.y = t.b * x + t.d * y + t.ty;
        float bu = lerp(full.bl.u, full.br.u, fx), tu = lerp(full.tl.u, full.tr.u, fx);
        float bv = lerp(full.bl.v, full.br.v, fx), tv = lerp(full.tl.v, full.tr.v, fx);
        // The cast truncates, so adding 0.5 rounds to the nearest 16-bit coordinate.
        v.u = static_cast<std::uint16_t>(lerp(bu, tu, fy) + 0.5f);
        v.v = static_cast<std::uint16_t>(lerp(bv, tv, fy) + 0.5f);
        return v;
    };
    Quad q;
    q.bl = at(shown.getMinX(), shown.getMinY());
    q.br = at(shown.getMaxX(), shown.getMinY());
    q.tl = at(shown.getMinX(), shown.getMaxY());
    q.tr = at(shown.getMaxX(), shown.getMaxY());
    const Color3B own = getDisplayedColor(), sprite = m_sprite->getColor();
    // Integer product scaled back to 0..255: 200 * 128 / 255 gives 100, and a factor of 255 leaves
    // the other colour as it is.
    const Color3B color{static_cast<std::uint8_t>(own.r * sprite.r / 255),
                        static_cast<std::uint8_t>(own.g * sprite.g / 255),
                        static_cast<std::uint8_t>(own.b * sprite.b / 255)};
    const auto opacity =
        static_cast<std::uint8_t>(getDisplayedOpacity() * m_sprite->getOpacity() / 255);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = premultipliedColor(color, opacity);
    renderer.drawQuads(&q, 1, m_sprite->getTexture()->getName(), m_sprite->getBlendFunc());
}

}  // namespace engine

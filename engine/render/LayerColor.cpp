/*
 * Fills a node's content rectangle with one flat colour. Creation ends in the initWithColor
 * overload that takes a size, which splits the colour into node colour and opacity and stores the
 * size as content size. draw reads those node properties back, so fades and resizes need no extra
 * state here. Overloads without a size ask the director for the window size at the time of the
 * call.
 */
#include "engine/render/LayerColor.h"

#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(Color4B color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    using Init = bool (LayerColor::*)(Color4B, float, float);
    return createAutoreleasedBy<LayerColor>(static_cast<Init>(&LayerColor::initWithColor), color,
                                            width, height);
}

bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(Color4B color) {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    std::uint8_t opacity = getDisplayedOpacity();
    // With premultiplied blending a transparent colour adds nothing, so the quad can be skipped.
    // Other blend functions may change the target even at opacity 0, so they still draw.
    if (opacity == 0 && m_blend == BlendFunc::premultiplied()) return;
    renderer.drawSolidRect(Rect(Vec2(), getContentSize()), transform,
                           premultipliedColor(getDisplayedColor(), opacity), m_blend);
}

}  // namespace engine

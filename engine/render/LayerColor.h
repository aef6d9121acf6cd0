#pragma once

#include "engine/math/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

/// A layer that fills its content rectangle with one colour; by default the whole window.
/// The colour's alpha becomes the node's opacity, so fades act on it.
class LayerColor : public Layer {
public:
    /// Autoreleased window-sized layer of transparent black.
    static LayerColor* create();
    /// Autoreleased window-sized layer of `color`.
    static LayerColor* create(Color4B color);
    /// Autoreleased layer of `color` sized `width` x `height` points.
    static LayerColor* create(Color4B color, float width, float height);

    bool init() override;
    bool initWithColor(Color4B color);
    bool initWithColor(Color4B color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(BlendFunc blend) { m_blend = blend; }
    BlendFunc getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* className() const override { return "LayerColor"; }

private:
    BlendFunc m_blend = BlendFunc::premultiplied();
};

}  // namespace engine

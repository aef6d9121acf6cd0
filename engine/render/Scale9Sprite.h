#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

/// A nine-slice sprite: corners keep their size, edges stretch along one axis and the
/// centre along both, so an image can frame any size.
///
/// Cap insets are the centre rectangle in the image's pixels (origin at its top left); an
/// empty rectangle means the middle third each way. The content size is the preferred size
/// (the image's size at first). Frames packed rotated are not supported (logged).
class Scale9Sprite : public Node {
public:
    /// Autoreleased nine-slice sprite of the image `fileName` (plain or an atlas region),
    /// or nullptr (logged) when it is missing.
    static Scale9Sprite* create(const std::string& fileName, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect());
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    /// Size the sprite is drawn at, in points.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const { return m_capInsets; }
    /// Shows another image with the same insets and preferred size.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    /// Size of the image itself.
    Size getOriginalSize() const;
    void setBlendFunc(BlendFunc blend) { m_blend = blend; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* className() const override { return "Scale9Sprite"; }

private:
    Ref<SpriteFrame> m_frame;
    Rect m_capInsets;
    BlendFunc m_blend = BlendFunc::premultiplied();
};

}  // namespace engine

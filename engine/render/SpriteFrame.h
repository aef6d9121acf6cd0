#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class Texture2D;

/// A region of a texture that a sprite shows.
///
/// `rect` is in texture pixels with the origin at the top left of the image. A rotated
/// region was turned 90 degrees clockwise when packed: it covers rect.height x rect.width
/// pixels of the page, and rect's size is the size as shown. `offset` moves the trimmed
/// region's centre from the centre of the original (untrimmed) image, in points, y up.
class SpriteFrame : public Object {
public:
    /// Autoreleased frame of `rect` in the image file `fileName` (which may be a region of a
    /// shared atlas page), or nullptr when the image is missing.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    /// Autoreleased frame of `rect` in `texture` (retained), untrimmed and unrotated.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          Vec2 offset, Size originalSize);

    bool init(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 getOffset() const { return m_offset; }
    Size getOriginalSize() const { return m_originalSize; }
    /// The name it was registered under in a cache, or "" (for logs and tree dumps).
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

}  // namespace engine

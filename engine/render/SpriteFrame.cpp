/*
 * Builds frames that tie a texture to a rect, a packing turn and trimming data. The create
 * functions end in the five-argument createWithTexture, which passes its values on to init. Files
 * that are regions of an atlas page are resolved to that page first, so a finished frame holds
 * page coordinates.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    TextureCache* cache = TextureCache::getInstance();
    if (SpriteFrame* region = cache->regionForImage(fileName)) {
        // A rect inside a region: move it into page coordinates. Trimmed or rotated regions
        // only support the whole image.
        const Rect& r = region->getRect();
        Size original = region->getOriginalSize();
        // For a trimmed or turned region the requested rect is not used, and the whole region is
        // returned with its own offset and size.
        if (region->isRotated() || r.size != original ||
            (rect.origin == Vec2() && rect.size == original))
            return createWithTexture(region->getTexture(), r, region->isRotated(),
                                     region->getOffset(), original);
        // Example: a region at (100, 50) and a rect at (10, 20) of size 30 x 40 give the page rect
        // (110, 70, 30, 40).
        return createWithTexture(region->getTexture(),
                                 Rect(r.origin.x + rect.origin.x, r.origin.y + rect.origin.y,
                                      rect.size.width, rect.size.height));
    }
    Texture2D* texture = cache->addImage(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            Vec2 offset, Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                       Size originalSize) {
    // Checked before any field is set, so a failed init leaves the frame empty.
    if (!texture) return false;
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

}  // namespace engine

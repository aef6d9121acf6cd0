/*
 * Shows one texture region as a quad, doing the costly work when a property changes so that a draw
 * has little left to do. Setters for texture, region and flips end in updateGeometry(), which
 * caches the quad's bounds in node space and its texture coordinates; the colour updates store the
 * vertex colour beside those coordinates. Drawing then only transforms the four corners and copies
 * the rest. visit() writes straight into the open batch when m_shortDraw and the parent transform
 * allow it, and otherwise falls back to visitInGeneral(). Any change to what m_shortDraw depends
 * on has to be followed by updateShortDraw().
 */
#include "engine/render/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeDescription.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& fileName) {
    // Atlas regions are looked up first, so an image packed into a page is shown from that page
    // and addImage() is not asked for it.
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
    // Set after the frame is shown, because setDisplayFrame() stores the frame's own name; the
    // name asked for wins here.
    if (sprite) sprite->m_imageName = frameName;
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    updateShortDraw();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init()) return false;
    // Assigned directly rather than through setTexture(), so the geometry is computed once, with
    // texture and region both in place.
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setDisplayFrame(frame);
    return true;
}

// The region stays as it was, but its coordinates are fractions of the texture's size and must be
// computed again for the new one.
void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    updateGeometry();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize, Vec2 offset) {
    m_rect = rect;
    m_rotated = rotated;
    m_frameOffset = offset;
    // The content size has to be set before updateGeometry(), which centres the region inside it.
    setContentSize(untrimmedSize);
    updateGeometry();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_MISUSE("sprite: setDisplayFrame with no frame");
        return;
    }
    // Holds the frame for the whole call: letting go of the old frame or texture below could
    // otherwise release the last reference to the new one before it is read.
    Ref<SpriteFrame> keep(frame);
    m_frame = frame;
    m_texture = frame->getTexture();
    // A frame without a name leaves the earlier image name standing.
    if (!frame->getName().empty()) m_imageName = frame->getName();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize(),
                   frame->getOffset());
}

// Compares what is shown, not the frame object, so a different frame with the same texture,
// rectangle, rotation and offset also counts. The original size is not compared.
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
    // Flipping mirrors the quad's place inside the content box as well as its picture. With
    // content 100 wide, a region 60 wide and offset 5, x is 20 + 5 = 25, and flipped it is 100 -
    // 25 - 60 = 15.
    if (m_flipX) x = content.width - x - m_rect.size.width;
    if (m_flipY) y = content.height - y - m_rect.size.height;
    const Rect quad(x, y, m_rect.size.width, m_rect.size.height);
    m_quadBounds[0] = quad.getMinX();
    m_quadBounds[1] = quad.getMinY();
    m_quadBounds[2] = quad.getMaxX();
    m_quadBounds[3] = quad.getMaxY();
    // Runs before the return below, so that taking the texture away also switches the short path
    // off.
    updateShortDraw();
    if (!m_texture) return;

    const float width = static_cast<float>(m_texture->getPixelsWide());
    const float height = static_cast<float>(m_texture->getPixelsHigh());
    // Region rectangles count rows from the top of the image; a texture stored bottom up needs v
    // mirrored, so row 64 of 256 becomes 0.75 instead of 0.25.
    const bool bottomUp = m_texture->isFlippedVertically();
    auto u = [&](float px) { return packTexCoord(px / width); };
    auto v = [&](float py) { return packTexCoord(bottomUp ? 1 - py / height : py / height); };
    const float rx = m_rect.origin.x, ry = m_rect.origin.y;
    const float rw = m_rect.size.width, rh = m_rect.size.height;
    enum { BL, BR, TL, TR };
    VertexLook* c = m_corners;
    // m_rect keeps the upright size even when the page holds the region turned. For origin (10,
    // 20) and size 30 x 50 the page area is x 10 to 60 and y 20 to 50: bottom left reads (10, 20),
    // bottom right (10, 50), top left (60, 20) and top right (60, 50).
    if (m_rotated) {
        // Packed turned clockwise: the page region is rh wide and rw high.
        c[BL].u = u(rx), c[BL].v = v(ry);
        c[BR].u = u(rx), c[BR].v = v(ry + rw);
        c[TL].u = u(rx + rh), c[TL].v = v(ry);
        c[TR].u = u(rx + rh), c[TR].v = v(ry + rw);
    } else {
        c[BL].u = c[TL].u = u(rx);
        c[BR].u = c[TR].u = u(rx + rw);
        // Image rows run downwards while node y runs upwards, so the top corners take the smaller
        // row.
        c[TL].v = c[TR].v = v(ry);
        c[BL].v = c[BR].v = v(ry + rh);
    }
    // Every corner has the same colour: swapping whole looks swaps the coordinates.
    if (m_flipX) std::swap(c[BL], c[BR]), std::swap(c[TL], c[TR]);
    if (m_flipY) std::swap(c[BL], c[TL]), std::swap(c[BR], c[TR]);
}

Quad Sprite::makeQuad(const AffineTransform& t) const {
    Quad q;
    makeQuad(t, q);
    return q;
}

void Sprite::makeQuad(const AffineTransform& t, Quad& q) const { writeQuad(t, q); }

// Applies x' = a*x + c*y + tx and y' = b*x + d*y + ty to each corner, in the order bl, br, tl, tr
// that m_corners also uses.
inline void Sprite::writeCorners(float a, float b, float c, float d, float tx, float ty,
                                 Quad& q) const {
    const float x0 = m_quadBounds[0], y0 = m_quadBounds[1];
    const float x1 = m_quadBounds[2], y1 = m_quadBounds[3];
    QuadVertex* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        QuadVertex& vertex = *corners[i];
        vertex.x = a * xs[i] + c * ys[i] + tx;
        vertex.y = b * xs[i] + d * ys[i] + ty;
        // Coordinates and colour go over in one copy, which relies on QuadVertex laying out its
        // members from u onwards exactly as VertexLook does.
        std::memcpy(reinterpret_cast<unsigned char*>(&vertex) + offsetof(QuadVertex, u),
                    &m_corners[i], sizeof(VertexLook));
    }
}

inline void Sprite::writeQuad(const AffineTransform& t, Quad& q) const {
    writeCorners(t.a, t.b, t.c, t.d, t.tx, t.ty, q);
}

namespace {

// b = c = 0 (either zero): b and c lie side by side, so one test of their bits but the signs.
bool isAxisAligned(const AffineTransform& t) {
    static_assert(offsetof(AffineTransform, c) == offsetof(AffineTransform, b) + 4, "b, c");
    std::uint64_t bc;
    std::memcpy(&bc, &t.b, sizeof bc);
    // The mask drops both sign bits, so -0.0 (bits 0x80000000) passes as zero too.
    return (bc & 0x7fffffff7fffffffu) == 0;
}

}  // namespace

#if defined(__SSE2__)
namespace {

// Puts p[0] and p[1] in the low two lanes and zeros in the upper two. Callers pass the first of
// two members that must lie side by side, such as m_scaleX and the y scale after it; no alignment
// is needed.
__m128 loadPair(const float* p) {
    double pair;
    std::memcpy(&pair, p, sizeof pair);
    return _mm_castpd_ps(_mm_set_sd(pair));
}

void storePair(float* p, __m128 v) {
    const double pair = _mm_cvtsd_f64(_mm_castps_pd(v));
    std::memcpy(p, &pair, sizeof pair);
}

}  // namespace
#endif

// Valid only when isAxisAligned(parent) holds, since the parent's b and c are never read. A stale
// local transform is rebuilt and cached on the way, so a const draw may update m_transform and
// clear m_transformDirty.
inline void Sprite::writeQuadUnderAxisAligned(const AffineTransform& parent, Quad& q) const {
    // parent.concat(local) with parent.b = parent.c = 0: each dropped term is a product with a
    // zero, which adds nothing (it can only change the sign of a zero result).
#if defined(__SSE2__)
    // The scalar arithmetic below, four lanes at a time, in the same order, so the same bits.
    __m128 local;   // a, b, c, d
    __m128 offset;  // tx, ty
    if (m_transformDirty) {
        // What rebuildTransform does, in the same order.
        const __m128 scale = loadPair(&m_scaleX);
        // The scale is spread to sx, sx, sy, sy, so a and b take the x scale and c and d the y
        // scale. The aligned load needs m_turn on a 16-byte boundary.
        local = _mm_mul_ps(_mm_load_ps(m_turn), _mm_unpacklo_ps(scale, scale));
        const __m128 anchor = loadPair(&m_anchorPointInPoints.x);
        __m128 position = loadPair(&m_position.x);
        if (m_ignoreAnchorPointForPosition) position = _mm_add_ps(position, anchor);
        const __m128 moved = _mm_mul_ps(local, _mm_unpacklo_ps(anchor, anchor));
        // Moves the anchor point onto the position: adding the high pair to the low one gives a*ax
        // + c*ay and b*ax + d*ay. Unrotated at scale 2, with anchor (50, 40) and position (300,
        // 200), the offset is (300 - 100, 200 - 80) = (200, 120).
        offset = _mm_sub_ps(position, _mm_add_ps(moved, _mm_movehl_ps(moved, moved)));
        // The result is kept for later draws and for other readers of m_transform; the flag may be
        // cleared only once all six values are stored.
        _mm_storeu_ps(&m_transform.a, local);
        storePair(&m_transform.tx, offset);
        m_transformDirty = false;
    } else {
        local = _mm_loadu_ps(&m_transform.a);
        offset = loadPair(&m_transform.tx);
    }
    const __m128 p = _mm_loadu_ps(&parent.a);
    const __m128 scales = _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 0, 3, 0));  // pa pd pa pd
    const __m128 world = _mm_mul_ps(scales, local);
    const __m128 worldOffset = _mm_add_ps(_mm_mul_ps(scales, offset), loadPair(&parent.tx));
    const __m128 ab = _mm_movelh_ps(world, world);
    const __m128 cd = _mm_movehl_ps(world, world);
    // Only the low two lanes of worldOffset are meaningful; the upper ones may hold leftovers of
    // the anchor sum, and this drops them.
    const __m128 t = _mm_movelh_ps(worldOffset, worldOffset);
    const __m128 bounds = _mm_load_ps(m_quadBounds);
    // Lanes become x0, x0, x1, x1, so each register below holds x and y of a left corner followed
    // by x and y of a right one.
    const __m128 xs = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 y0 = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 y1 = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 alongX = _mm_mul_ps(ab, xs);
    const __m128i bottom = _mm_castps_si128(_mm_add_ps(_mm_add_ps(alongX, _mm_mul_ps(cd, y0)), t));
    const __m128i top = _mm_castps_si128(_mm_add_ps(_mm_add_ps(alongX, _mm_mul_ps(cd, y1)), t));
    const __m128i lower = _mm_load_si128(reinterpret_cast<const __m128i*>(&m_corners[0]));
    const __m128i upper = _mm_load_si128(reinterpret_cast<const __m128i*>(&m_corners[2]));
    static_assert(sizeof(Quad) == 4 * sizeof(__m128i), "a quad is four 16-byte vertices");
    __m128i* out = reinterpret_cast<__m128i*>(&q);
    // Each vertex is 8 bytes of position followed by 8 bytes of coordinates and colour. The stores
    // run bl, br, tl, tr, so the member order of Quad matters, and they are unaligned because q
    // may lie anywhere.
    _mm_storeu_si128(out + 0, _mm_unpacklo_epi64(bottom, lower));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi64(bottom, lower));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi64(top, upper));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi64(top, upper));
#else
    if (m_transformDirty) rebuildTransform();
    const AffineTransform& t = m_transform;
    const float pa = parent.a, pd = parent.d;
    writeCorners(pa * t.a, pd * t.b, pa * t.c, pd * t.d, pa * t.tx + parent.tx,
                 pd * t.ty + parent.ty, q);
#endif
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // Premultiplied blending with zero opacity adds nothing and can be skipped; under another
    // blend function a fully transparent quad may still change the target.
    if (!m_texture || (m_displayedOpacity == 0 && m_blend == BlendFunc::premultiplied())) return;
    writeQuad(transform, *renderer.reserveQuads(1, m_texture->getName(), m_blend));
}

void Sprite::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // The common case: a leaf under a parent without rotation or skew, joining the batch
    // being built. Nothing is called on the way, so the path needs no stack frame; everything
    // else goes to visitInGeneral.
    if (!m_shortDraw || !isAxisAligned(parentTransform)) {
        visitInGeneral(renderer, parentTransform);
        return;
    }
    const std::uint64_t key = Renderer::batchKey(m_texture->getName(), m_blendBatchKey);
    // takeQuad() has no key of its own, so it may follow only a successful test with this sprite's
    // key. A refused quad goes through reserveQuads(), which is given the texture and blend
    // function.
    if (!renderer.batchTakesQuad(key)) {
        visitInGeneral(renderer, parentTransform);
        return;
    }
    writeQuadUnderAxisAligned(parentTransform, renderer.takeQuad());
}

// Repeats every test itself, because visit() comes here for several reasons: m_shortDraw is off,
// the parent is rotated, or the batch did not accept the quad. A leaf whose flag is merely out of
// date after losing a child is still drawn correctly.
void Sprite::visitInGeneral(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!m_children.empty()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // What Node::visit does for a leaf, without its walk.
    if (!m_visible) return;
    // Sprite::draw, straight from position, scale, rotation and anchor to the four vertices.
    if (!m_texture || (m_displayedOpacity == 0 && m_blend == BlendFunc::premultiplied())) return;
    Quad& quad = *renderer.reserveQuads(1, m_texture->getName(), m_blend);
    if (isAxisAligned(parentTransform)) {
        writeQuadUnderAxisAligned(parentTransform, quad);
    } else {
        writeQuad(parentTransform.concat(nodeToParentTransform()), quad);
    }
}

void Sprite::addChild(Node* child, int zOrder, int tag) {
    // Off before the child's onEnter runs, so nothing sees the flag out of date.
    m_shortDraw = false;
    Node::addChild(child, zOrder, tag);
    // Computed from m_children as it stands after the add, so the short path returns only if the
    // list is empty again.
    updateShortDraw();
}

void Sprite::setVisible(bool visible) {
    // The base call comes first because updateShortDraw() reads m_visible.
    Node::setVisible(visible);
    updateShortDraw();
}

// A true flag lets visit() use m_texture without a null test and skip the visibility, opacity and
// child tests, so it must never stay true once one of these conditions fails.
void Sprite::updateShortDraw() {
    m_shortDraw = m_visible && m_texture && m_children.empty() &&
                  !(m_displayedOpacity == 0 && m_blend == BlendFunc::premultiplied());
}

// All four corners always share one colour; updateGeometry() depends on that when it swaps whole
// corners to flip.
void Sprite::setVertexColor(Color4B color) {
    for (VertexLook& corner : m_corners) corner.color = color;
}

void Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Needs the opacity the base call has just worked out. Colours are premultiplied, so a fade
    // changes red, green and blue as well as alpha.
    setVertexColor(premultipliedColor(m_displayedColor, m_displayedOpacity));
    updateShortDraw();
}

void Sprite::updateDisplayedColor(Color3B parentColor) {
    Node::updateDisplayedColor(parentColor);
    // No updateShortDraw() here: the colour is not among the conditions of the flag.
    setVertexColor(premultipliedColor(m_displayedColor, m_displayedOpacity));
}

// -- Automation ----------------------------------------------------------------------------

void Sprite::describe(NodeDescription& description) const {
    if (m_frame && !m_frame->getName().empty()) {
        // An image packed into an atlas page is shown through a region frame named after
        // the image file: that is still the image, not a sprite frame.
        const std::string& name = m_frame->getName();
        // Compared by object, not just by name: a frame that only shares its name with an image is
        // still reported as a frame.
        if (TextureCache::getInstance()->loadedRegionForImage(name) == m_frame.get()) {
            description.image = name;
        } else {
            description.frame = name;
        }
    } else {
        // Without a named frame the stored name is reported, which is empty for a sprite made
        // directly from a texture.
        description.image = m_imageName;
    }
}

}  // namespace engine

/*
 * Batches textured quads and sends them to GL, either at once or, for a kept screen, as a recorded
 * list of ops compared with the last frame's. beginFrame opens with a clear, flush turns the
 * queued batch into an op or a GL draw, and endFrame sends only the areas that differ. Lines and
 * render targets are not recorded: they send the record so far in full, and the rest of that frame
 * goes straight to GL. Changes of target or clip flush first, because queued quads belong to the
 * state they were queued under. A base image can stand in for the lowest ops.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/StatsDisplay.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Set at the end of a successful init; the destructor clears it only if it still points to the
// renderer being destroyed.
Renderer* g_current = nullptr;

// Takes the extremes of all four corners, so rotated and mirrored quads get a proper box too.
Rect quadBounds(const Quad& q) {
    const float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    const float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    const float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    const float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The smallest rectangle holding both.
Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX());
    const float y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX());
    const float y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// An empty `into` takes `add` as it is.
void grow(Rect& into, bool& any, const Rect& add) {
    into = any ? unite(into, add) : add;
    any = true;
}

float areaOf(const Rect& r) { return r.size.width * r.size.height; }

// Where both are (no width or height when they do not meet).
Rect overlap(const Rect& a, const Rect& b) {
    // Spans 0..10 and 5..20 give 5..10. Spans 0..10 and 12..20 would give 10 - 12 = -2, which is
    // held at 0 so that callers can test for an empty size.
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

namespace {

// What drawing `a` and `b` as one area costs more than drawing them apart (their overlap twice).
float joinCost(const Rect& a, const Rect& b) { return areaOf(unite(a, b)) - areaOf(a) - areaOf(b); }

}  // namespace

// Keeps at most kMost areas, each with the lowest draw index that changed in it. A new area joins
// the first one it is cheap to share a pass with, and otherwise takes a free slot. Empty areas are
// dropped here, so changes off the screen or outside their clip cause no drawing.
void ChangedAreas::add(const Rect& area, std::size_t draw) {
    if (area.size.width <= 0 || area.size.height <= 0) return;
    for (std::size_t i = 0; i < count; ++i) {
        if (!cheaperJoined(i, area, draw)) continue;
        join(i, area, draw);
        settle(i);
        return;
    }
    if (count < kMost) {
        lowest[count] = draw;
        rects[count++] = area;
        return;
    }
    // With no room left, it joins the one it grows least: changes far apart stay small areas.
    std::size_t best = 0;
    float bestGrowth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float growth = areaOf(unite(rects[i], area)) - areaOf(rects[i]);
        if (i == 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    join(best, area, draw);
    settle(best);
}

// Two 10 x 10 areas side by side cost 200 - 100 - 100 = 0 to join. With a gap of 10 between them
// the cost is 300 - 200 = 100, and they join only if kJoinSlack allows that much. Overlapping
// areas can give a negative cost.
bool ChangedAreas::cheaperJoined(std::size_t i, const Rect& area, std::size_t draw) const {
    // Areas whose changes start at other draws stay apart: one starts higher up than the other.
    return lowest[i] == draw && joinCost(rects[i], area) <= kJoinSlack;
}

// The smaller draw index is kept because submitRecord uses it to decide whether the base image
// needs redrawing in this area; a change below the image's top in either part must count.
void ChangedAreas::join(std::size_t into, const Rect& area, std::size_t draw) {
    rects[into] = unite(rects[into], area);
    lowest[into] = std::min(lowest[into], draw);
}

// Every merge removes one entry and starts the scan again, since the larger area may now suit
// entries already passed over. The loop ends when a whole scan merges nothing.
void ChangedAreas::settle(std::size_t grown) {
    // A grown area may now be cheaper drawn with others: they join it, until none is.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == grown || !cheaperJoined(grown, rects[i], lowest[i])) continue;
            join(grown, rects[i], lowest[i]);
            --count;
            rects[i] = rects[count];
            lowest[i] = lowest[count];
            // The last entry has moved into slot i. If that was the grown one, its index must
            // follow: with three entries and grown at 2, joining entry 0 leaves two entries and
            // the grown area in slot 0.
            if (grown == count) grown = i;
            merged = true;
            break;
        }
    }
}

// Gives an empty Rect when there are no areas.
Rect ChangedAreas::bounds() const {
    Rect all;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) grow(all, any, rects[i]);
    return all;
}

// m_batchNext and m_batchLimit point into m_batch's storage, so the vector must keep the size it
// gets here.
Renderer::Renderer()
    : m_batch(static_cast<std::size_t>(kMaxBatchQuads)),
      m_batchNext(m_batch.data()),
      m_batchLimit(m_batch.data() + kMaxBatchQuads) {}

// The base image goes first, while its names can still be deleted and forgotten by the state
// cache. The cache is invalidated last because it may still remember the buffers deleted above as
// bound.
Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    deleteBase();
    m_targetPool.clear();
    if (m_white) m_white->release();
    if (isGLContextAlive()) {
        if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
        if (m_lineBuffer) glDeleteBuffers(1, &m_lineBuffer);
    }
    glStateCache().invalidate();
}

Renderer* Renderer::current() { return g_current; }

// Returns false at the first step that fails, and g_current is then left as it was. What was
// already made is released by the destructor.
bool Renderer::init() {
    m_textureProgram =
        std::make_unique<ShaderProgram>(textureColorVertexShader(), textureColorFragmentShader());
    m_colorProgram = std::make_unique<ShaderProgram>(colorVertexShader(), colorFragmentShader());
    glStateCache().invalidate();
    // Only the textured program draws quads (solid ones sample a white texel); the colour
    // program, for lines alone, is built on first use: a cold start compiles one program.
    if (!m_textureProgram->build()) return false;
    if (!createBuffers()) return false;
    // Three by three, not one by one: the software driver builds a pipeline per texture kind,
    // and a power-of-two size is another kind than every picture of the game, so solid quads
    // would cost a first frame a second pipeline build.
    std::uint8_t white[3 * 3 * 4];
    std::fill(std::begin(white), std::end(white), std::uint8_t{255});
    // Owned outright, not autoreleased: the renderer may be made outside any frame's pool.
    m_white = new Texture2D();
    if (!m_white->initWithPixels(white, 3, 3)) return false;
    m_statsDisplay = std::make_unique<StatsDisplay>();
    g_current = this;
    return true;
}

// The index buffer is filled once for the largest batch and shared by all quad draws. Each quad
// uses four vertices and two triangles: quad 0 gets 0, 1, 2 and 3, 2, 1, quad 1 gets 4, 5, 6 and
// 7, 6, 5. Indices are 16-bit, so kMaxBatchQuads must not exceed 16384.
bool Renderer::createBuffers() {
    GL_DRIVER_SCOPE;
    std::vector<GLushort> indices(static_cast<std::size_t>(kMaxBatchQuads) * 6);
    for (int i = 0; i < kMaxBatchQuads; ++i) {
        auto base = static_cast<GLushort>(i * 4);
        GLushort* q = &indices[static_cast<std::size_t>(i) * 6];
        q[0] = base;
        q[1] = static_cast<GLushort>(base + 1);
        q[2] = static_cast<GLushort>(base + 2);
        q[3] = static_cast<GLushort>(base + 3);
        q[4] = static_cast<GLushort>(base + 2);
        q[5] = static_cast<GLushort>(base + 1);
    }
    GL_CHECK(glGenBuffers(1, &m_vertexBuffer));
    GL_CHECK(glGenBuffers(1, &m_indexBuffer));
    GL_CHECK(glGenBuffers(1, &m_lineBuffer));
    glStateCache().bindElementBuffer(m_indexBuffer);
    GL_CHECK(glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                          indices.data(), GL_STATIC_DRAW));
    return m_vertexBuffer && m_indexBuffer && m_lineBuffer;
}

GLuint Renderer::whiteTexture() const { return m_white ? m_white->getName() : 0; }

// Also resets the viewport to the whole frame buffer, so a smaller viewport has to be set after
// this call. The last record is dropped because it describes pixels in another target or layout.
void Renderer::setFramebuffer(GLuint framebuffer, int widthPixels, int heightPixels) {
    m_lastRecordValid = false;
    m_screen.framebuffer = framebuffer;
    m_framebufferWidth = widthPixels;
    m_framebufferHeight = heightPixels;
    setScreenViewport(0, 0, widthPixels, heightPixels);
}

void Renderer::setScreenViewport(int x, int y, int widthPixels, int heightPixels) {
    m_lastRecordValid = false;
    m_screen.x = x;
    m_screen.y = y;
    m_screen.width = widthPixels;
    m_screen.height = heightPixels;
    m_screen.area = Director::getInstance()->getWinSize();
}

// The projection is updated even with GL submission off. Its version goes up on every call, which
// makes each program fetch the new values at its next draw.
void Renderer::bindTarget(const Target& target) {
    if (m_glSubmission) {
        GL_DRIVER_SCOPE;
        GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer));
        GL_CHECK(glViewport(target.x, target.y, target.width, target.height));
    }
    float w = target.area.width > 0 ? target.area.width : 1;
    float h = target.area.height > 0 ? target.area.height : 1;
    // Scale, then offset: with a width of 200, x = 0 becomes -1, 100 becomes 0 and 200 becomes 1.
    // An empty area counts as 1 to avoid dividing by zero.
    m_projection[0] = 2.0f / w;
    m_projection[1] = 2.0f / h;
    m_projection[2] = -1.0f;
    m_projection[3] = -1.0f;
    ++m_projectionVersion;
}

// Uniforms belong to a program, so each program remembers the projection version it last received.
// The program must already be in use, because glUniform writes to the current one.
void Renderer::applyProjection(ShaderProgram& program) {
    unsigned& applied =
        &program == m_textureProgram.get() ? m_textureProgramProjection : m_colorProgramProjection;
    if (applied == m_projectionVersion) return;
    applied = m_projectionVersion;
    GL_CHECK(glUniform4fv(program.projectionLocation(), 1, m_projection));
    if (program.textureLocation() >= 0) GL_CHECK(glUniform1i(program.textureLocation(), 0));
}

void Renderer::beginFrame() {
    m_frameStart = std::chrono::steady_clock::now();
    if (m_previousFrameStart.time_since_epoch().count() != 0) {
        // One slow frame moves the figure only a little: from 60, a frame of 1/30 s gives 60 * 0.9
        // + 0.1 * 30 = 57.
        float seconds = std::chrono::duration<float>(m_frameStart - m_previousFrameStart).count();
        // Smoothed, so the figure can be read.
        if (seconds > 0) m_fps = m_fps == 0 ? 1 / seconds : m_fps * 0.9f + 0.1f / seconds;
    }
    m_previousFrameStart = m_frameStart;
    m_stats = FrameStats();
    m_targets.clear();
    m_clips.clear();
    m_inFrame = true;
    // The director owns the design size; the screen target follows it every frame.
    m_screen.area = Director::getInstance()->getWinSize();
    // Decided once per frame, before the opening clear, so that the clear becomes op 0 of the
    // record. stopRecording can still end recording before the frame does.
    m_recording = m_screenKept && m_glSubmission && m_screenSubmission;
    m_record.clear();
    if (m_glSubmission) GL_CHECK(glDisable(GL_SCISSOR_TEST));
    bindTarget(m_screen);
    clear(m_clearColor);
}

// Ignored inside a frame, where the choice between recording and direct drawing has already been
// made.
void Renderer::setScreenKept(bool kept) {
    if (m_inFrame) return;
    m_screenKept = kept;
    m_lastRecordValid = false;
}

// Copies the quads, since the batch they come from is reused right after. The op refers to them by
// index rather than by pointer because m_record.quads may move as it grows. It also keeps the
// innermost clip, which pushClipRect has already cut to the outer ones.
void Renderer::recordOp(ScreenOp op, const Quad* quads, int count) {
    op.clipped = !m_clips.empty();
    if (op.clipped) op.clip = m_clips.back();
    op.first = static_cast<std::uint32_t>(m_record.quads.size());
    op.count = static_cast<std::uint32_t>(count);
    m_record.quads.insert(m_record.quads.end(), quads, quads + count);
    m_record.ops.push_back(op);
}

// For draws that cannot be recorded: sends everything so far in full, so that what follows lands
// on top in the right order. m_recording is turned off first because applyClip does nothing for a
// recorded screen, and submitRecord leaves the scissor off, so the current clip has to be set
// again. With no valid last record, the next recorded frame is drawn in full.
void Renderer::stopRecording() {
    m_recording = false;
    m_lastRecordValid = false;
    submitRecord(nullptr);
    applyClip();
}

// Quad bounds are not cut to the op's clip here; compareWithLastRecord does that when it adds an
// area.
Rect Renderer::opBounds(const ScreenOp& op, const std::vector<Quad>& quads) const {
    if (op.isClear)
        return op.clipped ? op.clip : Rect(0, 0, m_screen.area.width, m_screen.area.height);
    Rect bounds;
    bool any = false;
    for (std::uint32_t i = 0; i < op.count; ++i) grow(bounds, any, quadBounds(quads[op.first + i]));
    return bounds;
}

// 0: the same frame; 1: differs inside `dirty` (world points); 2: to be drawn in full.
int Renderer::compareWithLastRecord(ChangedAreas& dirty, std::size_t& head) {
    const ScreenRecord& last = m_lastRecord;
    ScreenRecord& now = m_record;
    // Stamps are read at the end of the frame, as the ops are only sent now and will show what the
    // textures hold at this point, uploads made during the frame included.
    for (ScreenOp& op : now.ops)
        if (!op.isClear) op.textureStamp = textureContentStamp(op.texture);
    // Without a valid last frame of the same viewport and design size, or after an off-screen
    // image was drawn into, a comparison says nothing about the pixels, so everything is drawn.
    if (!m_lastRecordValid || last.contentVersion != textureContentVersion() ||
        last.x != m_screen.x || last.y != m_screen.y || last.width != m_screen.width ||
        last.height != m_screen.height || !(last.area == m_screen.area))
        return 2;
    // Only what is on the screen, and inside the op's clip, is drawn again: a big picture
    // turning mostly outside the window would otherwise join every area to it.
    const Rect screen(0, 0, m_screen.area.width, m_screen.area.height);
    // `draw`: the op's place in this frame (what went from the last frame, where it was).
    auto changed = [&](const ScreenOp& op, const Rect& area, std::size_t draw) {
        const Rect shown = overlap(area, screen);
        dirty.add(op.clipped ? overlap(shown, op.clip) : shown, draw);
    };
    auto changedQuads = [&](const ScreenOp& op, const std::vector<Quad>& quads, std::uint32_t from,
                            std::uint32_t to, std::size_t draw) {
        for (std::uint32_t k = from; k < to; ++k)
            changed(op, quadBounds(quads[op.first + k]), draw);
    };
    auto sameState = [](const ScreenOp& a, const ScreenOp& b) {
        return a.isClear == b.isClear && a.clipped == b.clipped &&
               (!a.clipped || a.clip == b.clip) && a.texture == b.texture &&
               a.textureStamp == b.textureStamp && a.blend == b.blend && a.color.r == b.color.r &&
               a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
    };
    // Compares raw bytes, so equal values with different bits, such as 0 and -0, count as a change
    // and merely cost a redraw.
    auto sameQuad = [](const Quad& a, const Quad& b) {
        return std::memcmp(&a, &b, sizeof(Quad)) == 0;
    };
    // Ops, and the quads of an op that grew or shrank, are matched from both ends: what came or
    // went between (a sprite added to a batch, a popup's batches) is drawn again where it
    // was and where it is; any other pixel is covered by the same draws, in the same order.
    const std::size_t na = last.ops.size(), nb = now.ops.size();
    // head counts matching ops from the front and tail those from the back, never the same op
    // twice. For A B C followed by A X B C, head is 1 and tail is 2, which leaves only X as new.
    // Matching looks at state alone; quads are compared further down.
    std::size_t tail = 0;
    head = 0;
    while (head < na && head < nb && sameState(last.ops[head], now.ops[head])) ++head;
    while (tail < na - head && tail < nb - head &&
           sameState(last.ops[na - 1 - tail], now.ops[nb - 1 - tail]))
        ++tail;
    // An op that is gone has no place in this frame, so its area counts as changed from head on,
    // where the lists part.
    for (std::size_t i = head; i < na - tail; ++i)
        changed(last.ops[i], opBounds(last.ops[i], last.quads), head);
    for (std::size_t i = head; i < nb - tail; ++i)
        changed(now.ops[i], opBounds(now.ops[i], now.quads), i);
    for (std::size_t i = 0; i < head + tail; ++i) {
        // Indices from head on count from the end of each list. With 3 old ops, 4 new ones, head 1
        // and tail 2, i = 1 pairs old op 1 with new op 2, and i = 2 pairs old op 2 with new op 3.
        const std::size_t draw = i < head ? i : nb - (head + tail - i);
        const ScreenOp& a = last.ops[i < head ? i : na - (head + tail - i)];
        const ScreenOp& b = now.ops[draw];
        const Quad* qa = last.quads.data() + a.first;
        const Quad* qb = now.quads.data() + b.first;
        if (a.count == b.count &&
            (a.count == 0 || std::memcmp(qa, qb, a.count * sizeof(Quad)) == 0))
            continue;
        if (a.count == b.count) {
            for (std::uint32_t k = 0; k < a.count; ++k) {
                if (sameQuad(qa[k], qb[k])) continue;
                // The old place must be redrawn to remove the quad and the new place to show it.
                changed(a, quadBounds(qa[k]), draw);
                changed(b, quadBounds(qb[k]), draw);
            }
            continue;
        }
        const std::uint32_t both = std::min(a.count, b.count);
        // If one quad is inserted at index 2 of 5, first becomes 2 and end 3: the old range 2..2
        // is empty and the new range 2..3 holds just the added quad. The limit both - first keeps
        // the two ends from overlapping in the shorter list.
        std::uint32_t first = 0, end = 0;
        while (first < both && sameQuad(qa[first], qb[first])) ++first;
        while (end < both - first && sameQuad(qa[a.count - 1 - end], qb[b.count - 1 - end])) ++end;
        changedQuads(a, last.quads, first, a.count - end, draw);
        changedQuads(b, now.quads, first, b.count - end, draw);
    }
    // Changes that lie wholly off the screen or outside their clip leave no area, so such a frame
    // counts as unchanged.
    return dirty.count > 0 ? 1 : 0;
}

// Sends the record to the screen, in full when `dirty` is null and otherwise once per changed area
// under a scissor. With a base image in use, the image is brought up to date first, then each area
// gets a copy of it and the ops above it.
void Renderer::submitRecord(const ChangedAreas* dirty) {
    GL_DRIVER_SCOPE;
    bindTarget(m_screen);
    if (!dirty) {
        drawOps(0, m_record.ops.size(), nullptr);
    } else {
        // Each area is drawn from its clear (or the base under it) up, so areas that overlap
        // give the same pixels.
        // The base image laid out as the screen: one quad over the design area, pixel for pixel.
        Quad base;
        if (m_base.ops > 0) {
            // Positions are in design points and texture coordinates are fractions of the whole
            // frame buffer. With a viewport at x = 100, 800 pixels wide, over 400 points in a
            // 1000-pixel frame buffer, the left edge is x 0, u 0.1 and the right edge x 400, u
            // 0.9.
            auto corner = [&](QuadVertex& c, int px, int py) {
                c.x = static_cast<float>(px - m_screen.x) * m_screen.area.width /
                      static_cast<float>(m_screen.width);
                c.y = static_cast<float>(py - m_screen.y) * m_screen.area.height /
                      static_cast<float>(m_screen.height);
                c.u = packTexCoord(static_cast<float>(px) / static_cast<float>(m_base.width));
                c.v = packTexCoord(static_cast<float>(py) / static_cast<float>(m_base.height));
                c.color = Color4B{255, 255, 255, 255};
            };
            const int x0 = m_screen.x, x1 = m_screen.x + m_screen.width;
            const int y0 = m_screen.y, y1 = m_screen.y + m_screen.height;
            corner(base.bl, x0, y0);
            corner(base.br, x1, y0);
            corner(base.tl, x0, y1);
            corner(base.tr, x1, y1);
        }
        if (m_base.ops > 0) {
            // The image first takes this frame's changes below its top, wherever they are.
            const GLuint screen = m_screen.framebuffer;
            // Only the frame buffer is swapped. Viewport and design area stay the screen's, so the
            // ops fall on the same pixels of the image as they would on the screen.
            m_screen.framebuffer = m_base.framebuffer;
            bindTarget(m_screen);
            // Areas whose changes all start at or above the image's top leave it as it is and are
            // skipped.
            for (std::size_t pass = 0; pass < dirty->count; ++pass)
                if (dirty->lowest[pass] < m_base.ops) drawOps(0, m_base.ops, &dirty->rects[pass]);
            m_screen.framebuffer = screen;
            bindTarget(m_screen);
        }
        for (std::size_t pass = 0; pass < dirty->count; ++pass) {
            const Rect* area = &dirty->rects[pass];
            if (m_base.ops > 0) {
                // The copy replaces what is there rather than blending, so old pixels cannot show
                // through. Without a base image the ops start at 0, where the frame's own clear
                // does this job.
                applyScissor(m_screen, nullptr, area);
                submitQuads(&base, 1, m_base.texture, BlendFunc::replace());
            }
            drawOps(m_base.ops, m_record.ops.size(), area);
        }
    }
    // The scissor test would otherwise also limit later clears and draws.
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
    ++m_screenVersion;
}

// Draws ops `from` up to but not including `to` of m_record into the bound target, using the
// screen's layout. A null `area` means no limit. The order of the ops is kept, since blending
// depends on it.
void Renderer::drawOps(std::size_t from, std::size_t to, const Rect* area) {
    GL_DRIVER_SCOPE;
    for (std::size_t i = from; i < to; ++i) {
        const ScreenOp& op = m_record.ops[i];
        if (op.isClear) {
            if (area && op.clipped && !op.clip.intersectsRect(*area)) continue;
            applyScissor(m_screen, op.clipped ? &op.clip : nullptr, area);
            GL_CHECK(glClearColor(op.color.r, op.color.g, op.color.b, op.color.a));
            GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
            continue;
        }
        const Quad* quads = &m_record.quads[op.first];
        int count = static_cast<int>(op.count);
        if (area) {
            // Quads outside the area leave no pixel inside its scissor: they are not sent.
            m_areaQuads.clear();
            // An op came from one flush and the filter only removes quads, so the count still fits
            // the shared index buffer.
            for (int k = 0; k < count; ++k)
                if (quadBounds(quads[k]).intersectsRect(*area)) m_areaQuads.push_back(quads[k]);
            if (m_areaQuads.empty()) continue;
            quads = m_areaQuads.data();
            count = static_cast<int>(m_areaQuads.size());
        }
        applyScissor(m_screen, op.clipped ? &op.clip : nullptr, area);
        submitQuads(quads, count, op.texture, op.blend);
    }
}

// Draws the first `ops` ops with the screen's viewport and projection, so `framebuffer` has to be
// laid out like the screen's. The screen is bound again afterwards.
void Renderer::drawRecordInto(GLuint framebuffer, std::size_t ops) {
    GL_DRIVER_SCOPE;
    const GLuint screen = m_screen.framebuffer;
    m_screen.framebuffer = framebuffer;
    bindTarget(m_screen);
    drawOps(0, ops, nullptr);
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
    m_screen.framebuffer = screen;
    bindTarget(m_screen);
}

// drawOps reads m_record, so the last record is swapped in for the draw and back afterwards.
// Refused inside a frame, when m_record is being filled, and when there is no valid record.
// Textures are drawn with their present content.
bool Renderer::redrawLastFrameInFull(GLuint framebuffer) {
    if (m_inFrame || !m_lastRecordValid || !m_glSubmission) return false;
    std::swap(m_record, m_lastRecord);
    drawRecordInto(framebuffer, m_record.ops.size());
    std::swap(m_record, m_lastRecord);
    return true;
}

// Reads m_opBounds, which settleBase must have filled for the current record. The bounds ignore
// clips on quads, so the count is an estimate that may run high.
std::size_t Renderer::opsMeeting(const Rect& area, std::size_t from, std::size_t to) const {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += m_opBounds[i].intersectsRect(area) ? 1 : 0;
    return count;
}

// Sums, over several changed frames, what each possible base image would cost, then picks one. The
// sums only mean something while index i stands for the same op, so they start over when the ops
// differ.
void Renderer::settleBase(const ChangedAreas& dirty, bool sameOps) {
    // What each count of leading ops held in the image would have cost this frame, in points
    // drawn: the image's own changes, its copy and the ops above it, in every changed area.
    const std::size_t n = m_record.ops.size();
    if (!sameOps || m_base.cost.size() != n + 1) {
        m_base.cost.assign(n + 1, 0.0);
        m_base.watched = 0;
    }
    m_opBounds.clear();
    for (const ScreenOp& op : m_record.ops) m_opBounds.push_back(opBounds(op, m_record.quads));
    for (std::size_t i = 0; i < dirty.count; ++i) {
        const Rect& area = dirty.rects[i];
        const double points = static_cast<double>(areaOf(area));
        for (std::size_t held = 0; held <= n; ++held) {
            // Take an area of 100 points whose change starts at op 3, with five ops that all meet
            // it. Holding none costs 5 draws, 500 points. Holding three costs the copy and two
            // ops, 300. Holding four puts the change inside the image: four ops into it, the copy
            // and one above, 600.
            const std::size_t below = dirty.lowest[i] < held ? opsMeeting(area, 0, held) : 0;
            m_base.cost[held] += points * static_cast<double>(below + (held > 0 ? 1 : 0) +
                                                              opsMeeting(area, held, n));
        }
    }
    if (++m_base.watched < kBaseWatchFrames) return;
    m_base.watched = 0;
    // More than the clear, and clearly cheaper than what is held now (making an image costs a
    // frame's worth of drawing).
    std::size_t best = m_base.ops;
    // A choice must beat the best so far by more than a fifth: against 500, a cost of 300 wins and
    // 450 does not. This keeps the image from being remade over small differences. m_base.ops is a
    // valid index because endFrame drops the base when fewer leading ops match.
    if (m_base.cost[0] < m_base.cost[best] * 0.8) best = 0;
    for (std::size_t held = 2; held <= n; ++held)
        if (m_base.cost[held] < m_base.cost[best] * 0.8) best = held;
    // Each watch period is judged by itself, whether or not the choice changed.
    std::fill(m_base.cost.begin(), m_base.cost.end(), 0.0);
    if (best == m_base.ops) return;
    if (best == 0 || !makeBase(best)) dropBase();
}

// Makes an image as large as the whole frame buffer, or reuses the one there if the size still
// fits, and draws the first `ops` ops into it. On failure the GL objects are deleted and the
// caller goes on without a base.
bool Renderer::makeBase(std::size_t ops) {
    GL_DRIVER_SCOPE;
    if (m_base.width != m_framebufferWidth || m_base.height != m_framebufferHeight) deleteBase();
    if (!m_base.framebuffer) {
        GL_CHECK(glGenTextures(1, &m_base.texture));
        glStateCache().bindTexture2D(m_base.texture);
        GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_framebufferWidth, m_framebufferHeight, 0,
                              GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        // Copied pixel for pixel.
        GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GL_CHECK(glGenFramebuffers(1, &m_base.framebuffer));
        GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_base.framebuffer));
        GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                        m_base.texture, 0));
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The raw bind above left the image's frame buffer current; this returns to the screen
        // before anything else is drawn.
        bindTarget(m_screen);
        m_base.width = m_framebufferWidth;
        m_base.height = m_framebufferHeight;
        if (!complete) {
            deleteBase();
            return false;
        }
    }
    m_base.ops = ops;
    drawRecordInto(m_base.framebuffer, ops);
    return true;
}

// Stops using the image but keeps its texture and frame buffer, so that a later makeBase of the
// same size need not create them again.
void Renderer::dropBase() {
    m_base.ops = 0;
    m_base.watched = 0;
    m_base.cost.clear();
}

// The state cache must forget the texture before it is deleted: GL may give the same name to a new
// texture, and a remembered binding would then cause its bind to be skipped. With the context
// lost, the names are just set to zero.
void Renderer::deleteBase() {
    dropBase();
    if (isGLContextAlive()) {
        if (m_base.framebuffer) glDeleteFramebuffers(1, &m_base.framebuffer);
        if (m_base.texture) {
            glStateCache().forgetTexture(m_base.texture);
            glDeleteTextures(1, &m_base.texture);
        }
    }
    m_base.framebuffer = m_base.texture = 0;
    m_base.width = m_base.height = 0;
}

void Renderer::endFrame() {
    flush();
    // Measured before the stats are drawn, so their cost stays out of the figure. The display
    // shows the last frame's numbers, since this frame's are not complete yet.
    m_stats.engineMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - m_frameStart)
            .count();
    if ((m_displayStats || Director::getInstance()->isDisplayStats()) && m_statsDisplay) {
        m_statsDisplay->draw(*this, m_fps, m_lastStats.engineMilliseconds, m_lastStats.drawCalls);
        flush();
    }
    m_lastStats = m_stats;
    if (m_recording) {
        m_recording = false;
        ChangedAreas dirty;
        std::size_t head = 0;
        const int change = compareWithLastRecord(dirty, head);
        // The image holds while the ops it holds are the same ones (their quads may change);
        // only frames that changed tell where the changes are.
        if (change == 2 || head < m_base.ops) dropBase();
        // head alone is not enough: the last frame may have had more ops after the ones that
        // match.
        const bool sameOps =
            head == m_record.ops.size() && m_lastRecord.ops.size() == m_record.ops.size();
        // Comes before submitRecord, so a base image made here already serves this frame.
        if (change == 1) settleBase(dirty, sameOps);
        if (change != 0) submitRecord(change == 1 ? &dirty : nullptr);
        m_redrawn = change == 0   ? Rect()
                    : change == 1 ? dirty.bounds()
                                  : Rect(0, 0, m_screen.area.width, m_screen.area.height);
        m_redrawnAreaCount = change == 1 ? dirty.count : change == 0 ? 0 : 1;
        m_redrawnAreas = dirty;
        m_record.contentVersion = textureContentVersion();
        m_record.x = m_screen.x;
        m_record.y = m_screen.y;
        m_record.width = m_screen.width;
        m_record.height = m_screen.height;
        m_record.area = m_screen.area;
        // Done for unchanged frames as well, so the next comparison is always with the newest
        // recorded frame.
        std::swap(m_record, m_lastRecord);
        m_lastRecordValid = true;
    } else if (m_glSubmission && m_screenSubmission) {
        ++m_screenVersion;
        m_redrawn = Rect(0, 0, m_screen.area.width, m_screen.area.height);
        m_redrawnAreaCount = 1;
    }
    // A frame with GL off draws nothing anywhere: the screen keeps what it had.
    if (m_glSubmission) m_screenStale = !m_screenSubmission;
    m_inFrame = false;
}

// Splits long lists: kMaxBatchQuads + 1 quads go as one full chunk and one single quad. A count of
// zero or less draws nothing.
void Renderer::drawQuads(const Quad* quads, int count, GLuint texture, BlendFunc blend) {
    while (count > 0) {
        int chunk = std::min(count, kMaxBatchQuads);
        std::copy(quads, quads + chunk, reserveQuads(chunk, texture, blend));
        quads += chunk;
        count -= chunk;
    }
}

// Flushes under the old texture and blend before taking the new ones, because flush reads both
// from the members. A blend without a compact key gets kNoBatchKey instead of a key of its own.
void Renderer::startBatch(GLuint texture, BlendFunc blend) {
    flush();
    m_batchTexture = texture;
    m_batchBlend = blend;
    const std::uint32_t blendKey = blend.key();
    m_batchKey =
        blendKey == BlendFunc::kNoKey ? kNoBatchKey : batchKey(texture, blendBatchKey(blendKey));
}

// Texture coordinates are 16-bit and normalised, so 32768 of 65535 is about 0.5, the middle of the
// white texture. Sampling white leaves the vertex colour to decide the result, and solid quads
// share the textured program.
void Renderer::drawSolidQuad(const Quad& quad, BlendFunc blend) {
    Quad q = quad;
    q.bl.u = q.tl.u = q.br.u = q.tr.u = 32768;
    q.bl.v = q.tl.v = q.br.v = q.tr.v = 32768;
    drawQuads(&q, 1, whiteTexture(), blend);
}

// Transforms the corners one by one, so a rotated or skewed rectangle keeps its shape.
void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color,
                             BlendFunc blend) {
    Quad q;
    auto corner = [&](QuadVertex& v, float x, float y) {
        Vec2 p = transform.apply(Vec2(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = color;
    };
    corner(q.bl, rect.getMinX(), rect.getMinY());
    corner(q.br, rect.getMaxX(), rect.getMinY());
    corner(q.tl, rect.getMinX(), rect.getMaxY());
    corner(q.tr, rect.getMaxX(), rect.getMaxY());
    drawSolidQuad(q, blend);
}

// Flushes first so that the line lies above the quads queued before it. Fewer than two points draw
// nothing. Lines are not recorded, so on a kept screen one line ends recording for the rest of the
// frame.
void Renderer::drawPolyline(const Vec2* points, int count, bool closed,
                            const AffineTransform& transform, Color4B color) {
    if (count < 2) return;
    flush();
    if (m_recording && m_targets.empty()) stopRecording();
    if (!submitting()) {
        ++m_stats.drawCalls;
        // 12 bytes is one LineVertex, two floats and four colour bytes, so the figure matches the
        // one counted when GL is on.
        m_stats.vertexBytes += static_cast<long>(count) * 12;
        return;
    }
    struct LineVertex {
        float x, y;
        Color4B color;
    };
    std::vector<LineVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vec2 p = transform.apply(points[i]);
        vertices.push_back({p.x, p.y, color});
    }
    GL_DRIVER_SCOPE;
    // Built by the first line drawn. A failed build leaves the line out and is tried again at the
    // next one.
    if (!m_colorProgram->program() && !m_colorProgram->build()) {
        ENGINE_LOG_ERROR("renderer: the line program cannot be built; lines are not drawn");
        return;
    }
    glStateCache().useProgram(m_colorProgram->program());
    applyProjection(*m_colorProgram);
    glStateCache().blendFunc(BlendFunc::premultiplied());
    glStateCache().bindArrayBuffer(m_lineBuffer);
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)),
                          vertices.data(), GL_STREAM_DRAW));
    GL_CHECK(glEnableVertexAttribArray(ShaderProgram::kPosition));
    // Line vertices have no texture coordinates; left enabled, the attribute would still point at
    // the quad data. submitQuads turns it on again.
    GL_CHECK(glDisableVertexAttribArray(ShaderProgram::kTexCoord));
    GL_CHECK(glEnableVertexAttribArray(ShaderProgram::kColor));
    GL_CHECK(glVertexAttribPointer(ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE,
                                   sizeof(LineVertex), reinterpret_cast<void*>(0)));
    GL_CHECK(glVertexAttribPointer(ShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                   sizeof(LineVertex),
                                   reinterpret_cast<void*>(offsetof(LineVertex, color))));
    GL_CHECK(glDrawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, 0, count));
    ++m_stats.drawCalls;
    m_stats.vertexBytes += static_cast<long>(vertices.size() * sizeof(LineVertex));
}

// Ends the current batch: it becomes an op on a recorded screen and a GL draw elsewhere, or is
// only counted when nothing is submitted. The statistics therefore count batches as they were
// queued, even if endFrame later sends only part of them.
void Renderer::flush() {
    const int queued = pendingQuadCount();
    if (queued == 0) return;
    const auto count = static_cast<std::size_t>(queued);
    ++m_stats.drawCalls;
    m_stats.quads += queued;
    m_stats.vertexBytes += static_cast<long>(count * sizeof(Quad));
    if (m_recording && m_targets.empty()) {
        ScreenOp op;
        op.texture = m_batchTexture;
        op.blend = m_batchBlend;
        recordOp(op, m_batch.data(), queued);
    } else if (submitting()) {
        submitQuads(m_batch.data(), queued, m_batchTexture, m_batchBlend);
    }
    // The batch is emptied in every case, so quads that were not submitted do not turn up in a
    // later draw.
    m_batchNext = m_batch.data();
}

// quadCount must not exceed kMaxBatchQuads, the number of quads the index buffer covers. Program,
// texture, blend and buffers go through the state cache, while the projection is sent only if it
// changed.
void Renderer::submitQuads(const Quad* quads, int quadCount, GLuint texture, BlendFunc blend) {
    const auto count = static_cast<std::size_t>(quadCount);
    GL_DRIVER_SCOPE;
    glStateCache().useProgram(m_textureProgram->program());
    applyProjection(*m_textureProgram);
    glStateCache().bindTexture2D(texture);
    glStateCache().blendFunc(blend);
    glStateCache().bindArrayBuffer(m_vertexBuffer);
    glStateCache().bindElementBuffer(m_indexBuffer);
    auto bytes = static_cast<GLsizeiptr>(count * sizeof(Quad));
    // Orphan the previous contents so the driver need not wait for the last draw.
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, bytes, quads, GL_STREAM_DRAW));
    GL_CHECK(glEnableVertexAttribArray(ShaderProgram::kPosition));
    GL_CHECK(glEnableVertexAttribArray(ShaderProgram::kTexCoord));
    GL_CHECK(glEnableVertexAttribArray(ShaderProgram::kColor));
    // Attribute pointers refer to the array buffer bound when they are set, and drawPolyline
    // points them at its own buffer, so they are set again for each draw.
    GL_CHECK(glVertexAttribPointer(ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE,
                                   sizeof(QuadVertex), reinterpret_cast<void*>(0)));
    GL_CHECK(glVertexAttribPointer(ShaderProgram::kTexCoord, 2, GL_UNSIGNED_SHORT, GL_TRUE,
                                   sizeof(QuadVertex),
                                   reinterpret_cast<void*>(offsetof(QuadVertex, u))));
    GL_CHECK(glVertexAttribPointer(ShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                   sizeof(QuadVertex),
                                   reinterpret_cast<void*>(offsetof(QuadVertex, color))));
    GL_CHECK(
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr));
}

// Order matters here: the flush sends queued quads to the old target, and a recorded screen is
// submitted while its clips are still in m_clips. Only then are the clips put away and the new
// target bound.
void Renderer::pushRenderTarget(GLuint framebuffer, int width, int height) {
    flush();
    // The image may be on the screen: what it showed in the last frame is no guide.
    noteTextureContentChanged();
    if (m_recording) stopRecording();
    Target target;
    target.framebuffer = framebuffer;
    target.width = width;
    target.height = height;
    // One design unit is one pixel in an off-screen image.
    target.area = Size(static_cast<float>(width), static_cast<float>(height));
    // Clips belong to the target they were made in: an off-screen image starts unclipped.
    target.outerClips = std::move(m_clips);
    m_clips.clear();
    m_targets.push_back(std::move(target));
    bindTarget(m_targets.back());
    applyClip();
}

// Flushes while the inner target is still bound, then brings back the clips saved by the push and
// the target below it, or the screen when none is left.
void Renderer::popRenderTarget() {
    flush();
    if (m_targets.empty()) {
        ENGINE_MISUSE("renderer: popRenderTarget without a matching push");
        return;
    }
    m_clips = std::move(m_targets.back().outerClips);
    m_targets.pop_back();
    bindTarget(m_targets.empty() ? m_screen : m_targets.back());
    applyClip();
}

// Stores the clip already cut to the one around it, so only the top of the stack is needed later.
// Clips that do not meet give zero size, which hides everything, unlike an empty stack, which
// limits nothing.
void Renderer::pushClipRect(const Rect& worldRect) {
    flush();
    Rect clip = worldRect;
    if (!m_clips.empty()) {
        const Rect& outer = m_clips.back();
        float x0 = std::max(clip.getMinX(), outer.getMinX());
        float y0 = std::max(clip.getMinY(), outer.getMinY());
        float x1 = std::min(clip.getMaxX(), outer.getMaxX());
        float y1 = std::min(clip.getMaxY(), outer.getMaxY());
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clips.push_back(clip);
    applyClip();
}

void Renderer::popClipRect() {
    flush();
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    // A recorded screen's clips are applied as it is sent.
    if (!m_glSubmission || (m_recording && m_targets.empty())) return;
    applyScissor(m_targets.empty() ? m_screen : m_targets.back(),
                 m_clips.empty() ? nullptr : &m_clips.back(), nullptr);
}

// Turns design points into a pixel box for glScissor, the part common to `clip` and `area` when
// both are given. With neither, the scissor test is turned off.
void Renderer::applyScissor(const Target& target, const Rect* clip, const Rect* area) {
    GL_DRIVER_SCOPE;
    if (!clip && !area) {
        GL_CHECK(glDisable(GL_SCISSOR_TEST));
        return;
    }
    const float sx = target.width / (target.area.width > 0 ? target.area.width : 1);
    const float sy = target.height / (target.area.height > 0 ? target.area.height : 1);
    GLint x0 = target.x, y0 = target.y;
    GLint x1 = target.x + target.width, y1 = target.y + target.height;
    if (clip) {
        // A clip's edges go to the nearest pixel edge, as they always have.
        x0 = target.x + static_cast<GLint>(std::floor(clip->getMinX() * sx + 0.5f));
        y0 = target.y + static_cast<GLint>(std::floor(clip->getMinY() * sy + 0.5f));
        x1 = target.x + static_cast<GLint>(std::floor(clip->getMaxX() * sx + 0.5f));
        y1 = target.y + static_cast<GLint>(std::floor(clip->getMaxY() * sy + 0.5f));
    }
    // At two pixels per point, an edge at 10.3 points falls on pixel 20.6. A clip rounds that to
    // 21, whereas an area starting there begins at 20 and one ending there ends at 21. Rounding
    // outward redraws partly touched pixels; max and min keep the result inside the clip.
    if (area) {
        // A changed area takes every pixel it touches.
        x0 = std::max(x0, target.x + static_cast<GLint>(std::floor(area->getMinX() * sx)));
        y0 = std::max(y0, target.y + static_cast<GLint>(std::floor(area->getMinY() * sy)));
        x1 = std::min(x1, target.x + static_cast<GLint>(std::ceil(area->getMaxX() * sx)));
        y1 = std::min(y1, target.y + static_cast<GLint>(std::ceil(area->getMaxY() * sy)));
    }
    GL_CHECK(glEnable(GL_SCISSOR_TEST));
    // A clip and an area that do not meet give negative sizes, which GL rejects as an error; zero
    // lets no pixel through.
    GL_CHECK(glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)));
}

// Returns false when the redrawn bounds are the whole screen, and the list is then empty. True
// with an empty list means nothing was redrawn. Boxes round outward, are cut to the viewport and
// are then moved by its origin into frame buffer pixels.
bool Renderer::lastRedrawnPixelAreas(std::vector<PixelArea>& areas) const {
    areas.clear();
    const Rect full(0, 0, m_screen.area.width, m_screen.area.height);
    // The test is on the bounds of all areas together, so two small areas in opposite corners of
    // the screen also give false.
    if (m_redrawn == full) return false;
    const float sx = m_screen.width / (m_screen.area.width > 0 ? m_screen.area.width : 1);
    const float sy = m_screen.height / (m_screen.area.height > 0 ? m_screen.area.height : 1);
    for (std::size_t i = 0; i < m_redrawnAreas.count; ++i) {
        const Rect& r = m_redrawnAreas.rects[i];
        const int x0 = std::max(0, static_cast<int>(std::floor(r.getMinX() * sx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(r.getMinY() * sy)));
        const int x1 = std::min(m_screen.width, static_cast<int>(std::ceil(r.getMaxX() * sx)));
        const int y1 = std::min(m_screen.height, static_cast<int>(std::ceil(r.getMaxY() * sy)));
        if (x1 <= x0 || y1 <= y0) continue;
        areas.push_back({m_screen.x + x0, m_screen.y + y0, x1 - x0, y1 - y0});
    }
    return true;
}

// Flushes first so that quads queued earlier are not drawn over the clear. GL limits a clear to
// the scissor, and a recorded clear keeps its clip, so both ways cover the same pixels.
void Renderer::clear(Color4F color) {
    flush();
    if (m_recording && m_targets.empty()) {
        ScreenOp op;
        op.isClear = true;
        op.color = color;
        recordOp(op, nullptr, 0);
        return;
    }
    if (!submitting()) return;
    GL_DRIVER_SCOPE;
    GL_CHECK(glClearColor(color.r, color.g, color.b, color.a));
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
}

// Draws one small quad per blend function into a scratch image, so the driver does its set-up work
// now and not in a visible frame. Does nothing inside a frame or with GL submission off.
void Renderer::warmBlendFunctions(const std::vector<BlendFunc>& blends) {
    if (blends.empty() || !m_glSubmission || m_inFrame) return;
    RenderTexture* scratch = RenderTexture::create(4, 4);
    if (!scratch) return;
    scratch->begin();
    for (BlendFunc blend : blends) {
        drawSolidRect(Rect(0, 0, 1, 1), AffineTransform(), Color4B{255, 255, 255, 255}, blend);
        // Forces a draw for this blend before the next quad is queued.
        flush();
    }
    // A clear inside a scissor is drawn by the driver as a quad of its own pipeline (about
    // 4 ms to build): a kept screen's first partial redraw, after a change of screen, makes one.
    pushClipRect(Rect(0, 0, 2, 2));
    clear(Color4F{0, 0, 0, 0});
    popClipRect();
    scratch->end();
    // Keeps the warm-up draws out of the statistics.
    m_stats = FrameStats();
}

// The order is needed: the context is marked alive first, then programs and buffers are made, then
// textures, and render textures last, because their frame buffers attach the reloaded textures.
void Renderer::restoreContext() {
    // Quads still queued name textures of the lost context, so they are thrown away.
    m_batchNext = m_batch.data();
    m_lastRecordValid = false;
    // Its names belonged to the lost context.
    m_base = Base();
    setGLContextAlive(true);
    glStateCache().invalidate();
    // Everything below was created in the lost context: take new names, delete nothing.
    m_textureProgram->reload(true);
    // The line program is reloaded only if it had been built; otherwise the first line builds it
    // as usual.
    if (m_colorProgram->program()) m_colorProgram->reload(true);
    // New programs have not received the projection yet. Version 0 differs from any that
    // bindTarget has set, so the next draw sends it.
    m_textureProgramProjection = m_colorProgramProjection = 0;
    m_vertexBuffer = m_indexBuffer = m_lineBuffer = 0;
    if (!createBuffers()) ENGINE_LOG_ERROR("renderer: cannot create buffers after context loss");
    TextureCache::getInstance()->reloadAllTextures();
    RenderTexture::restoreAll();
}

}  // namespace engine

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GL.h"
#include "engine/render/Quad.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/scene/FrameRenderer.h"

namespace engine {

class ShaderProgram;
class StatsDisplay;
class Texture2D;

/// Counters of one frame.
struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    /// Bytes of vertex data sent to GL.
    long vertexBytes = 0;
    /// Milliseconds spent between beginFrame and the end of submission (engine side).
    float engineMilliseconds = 0;
};

/// Where a frame differs from the one before it: separate areas (world points), so that changes
/// far apart are drawn again each on its own.
struct ChangedAreas {
    static constexpr std::size_t kMost = 16;
    /// Two areas become one when the rectangle holding both is at most this much larger than
    /// the two drawn apart (world points squared): each area costs a pass over the frame.
    static constexpr float kJoinSlack = 48 * 48;
    Rect rects[kMost];
    /// The lowest draw of the frame each area's changes come from (those below it are the same
    /// there as in the frame before).
    std::size_t lowest[kMost] = {};
    std::size_t count = 0;
    /// Joins `area` (changed by the frame's draw `draw`) to one of the same lowest draw it is
    /// cheaper drawn with, else keeps it apart while there is room, else joins it to the one it
    /// grows least. An empty area changes no pixel and is dropped.
    void add(const Rect& area, std::size_t draw = 0);
    /// The rectangle holding them all (empty when there are none).
    Rect bounds() const;

private:
    bool cheaperJoined(std::size_t i, const Rect& area, std::size_t draw) const;
    void join(std::size_t into, const Rect& area, std::size_t draw);
    void settle(std::size_t grown);
};

/// A rectangle of a framebuffer in pixels: x, y from the bottom left.
struct PixelArea {
    int x = 0, y = 0, width = 0, height = 0;
};

/// Draws the scene: what Node::draw receives.
///
/// Quads that share a texture and a blend function and arrive one after the other go out in
/// one draw call. Coordinates are world (design) points with the origin at the bottom left;
/// the design area is the director's design size, drawn into the screen viewport (the whole
/// framebuffer unless setScreenViewport narrows it). Needs a current GL context from init()
/// on; one renderer per process.
class Renderer : public FrameRenderer {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds shaders and buffers in the current context. Returns false when GL refuses.
    bool init();
    /// The renderer made by the host, or nullptr.
    static Renderer* current();

    /// The framebuffer the frame goes to (0 for a window) and its size in pixels; the screen
    /// viewport becomes the whole of it.
    void setFramebuffer(GLuint framebuffer, int widthPixels, int heightPixels);
    GLuint getFramebuffer() const { return m_screen.framebuffer; }
    int getFramebufferWidth() const { return m_framebufferWidth; }
    int getFramebufferHeight() const { return m_framebufferHeight; }
    /// The rectangle of the framebuffer (pixels, origin bottom left) the design area is
    /// drawn into; the rest keeps the clear colour (letterbox bars).
    void setScreenViewport(int x, int y, int widthPixels, int heightPixels);
    /// Colour the frame starts from.
    void setClearColor(Color4F color) { m_clearColor = color; }

    /// Starts a frame: binds the framebuffer, clears it, resets the counters.
    void beginFrame() override;
    /// Sends what is pending, draws the statistics overlay if on, and closes the counters.
    void endFrame() override;
    Renderer& renderer() override { return *this; }

    /// Queues quads drawn with `texture` (a GL name) and `blend`.
    void drawQuads(const Quad* quads, int count, GLuint texture, BlendFunc blend);
    /// Room for `count` quads (at most kMaxBatchQuads) drawn with `texture` and `blend`, to
    /// be written in place before the next call into the renderer. The fast path of drawQuads.
    Quad* reserveQuads(int count, GLuint texture, BlendFunc blend) {
        if (texture != m_batchTexture || blend != m_batchBlend ||
            m_batchLimit - m_batchNext < count)
            startBatch(texture, blend);
        Quad* quads = m_batchNext;
        m_batchNext += count;
        return quads;
    }
    /// The blend function's part of a batch key: its key() above the texture.
    static constexpr std::uint64_t blendBatchKey(std::uint32_t blendKey) {
        return static_cast<std::uint64_t>(blendKey) << 32;
    }
    /// The texture and blend function of a batch as one word. A draw that keeps its
    /// blendBatchKey makes it with one OR.
    static constexpr std::uint64_t batchKey(GLuint texture, std::uint64_t blendPart) {
        return blendPart | texture;
    }
    /// Whether the batch being built has room for one more quad of batchKey `key`; then
    /// takeQuad gives it. For draws that check one word (else reserveQuads starts a batch).
    bool batchTakesQuad(std::uint64_t key) const {
        return key == m_batchKey && m_batchNext != m_batchLimit;
    }
    /// The next quad of the batch, to be written in place; only after batchTakesQuad.
    Quad& takeQuad() { return *m_batchNext++; }
    /// The quads of the batch not sent yet, in the order they were queued.
    const Quad* pendingQuads() const { return m_batch.data(); }
    int pendingQuadCount() const { return static_cast<int>(m_batchNext - m_batch.data()); }
    /// Most quads one draw call takes (16-bit indices).
    static constexpr int kMaxBatchQuads = 8192;

    /// Queues one quad of plain colour (premultiplied in the quad's vertices).
    void drawSolidQuad(const Quad& quad, BlendFunc blend);
    /// A filled axis-aligned rectangle in node space under `transform`.
    void drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color,
                       BlendFunc blend = BlendFunc::premultiplied());
    /// Lines between consecutive `points` (node space under `transform`); closed joins
    /// the last to the first. Premultiplied colour.
    void drawPolyline(const Vec2* points, int count, bool closed, const AffineTransform& transform,
                      Color4B color);
    /// Sends the pending batch now.
    void flush();

    /// Renders into `framebuffer` of `width` x `height` pixels, where one design point is one
    /// pixel, until popRenderTarget. Targets nest.
    void pushRenderTarget(GLuint framebuffer, int width, int height);
    void popRenderTarget();
    /// Draws only inside `worldRect` (design points) until popClipRect; clips nest by
    /// intersection. Scroll views use it.
    void pushClipRect(const Rect& worldRect);
    void popClipRect();

    /// Clears the current target.
    void clear(Color4F color);

    /// Counters of the frame being drawn and of the last finished one.
    const FrameStats& currentFrameStats() const { return m_stats; }
    const FrameStats& lastFrameStats() const { return m_lastStats; }
    /// Shows frames per second, engine milliseconds and draw calls in the lower left corner
    /// (also shown while the director's display-stats flag is on).
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    /// With false, frames are batched and counted but nothing goes to GL: benchmarks use it
    /// to measure the engine's side alone. True by default.
    void setGLSubmission(bool submit) { m_glSubmission = submit; }
    /// With false, what is drawn on the screen is batched and counted but not sent to GL,
    /// while off-screen images are still drawn (a later frame may show them): hosts that
    /// only now and then look at a frame draw it again when they do (isScreenStale). True
    /// by default.
    void setScreenSubmission(bool submit) { m_screenSubmission = submit; }
    bool isScreenSubmission() const { return m_screenSubmission; }
    /// Whether the last frame drawn with GL on left the screen without its pixels.
    bool isScreenStale() const { return m_screenStale; }
    /// True when the screen's framebuffer keeps its pixels from one frame to the next (an
    /// off-screen image a host shows): a frame then draws only where it differs from the last
    /// one drawn, and nothing at all when it is the same. Off by default (a window's buffers
    /// do not keep their pixels). Frames that draw into an off-screen image, or lines, are
    /// drawn in full.
    void setScreenKept(bool kept);
    /// Goes up with every frame that changes pixels of the screen (every frame drawn in full
    /// does): a host that showed the screen at this count has nothing new to show.
    std::uint64_t screenVersion() const { return m_screenVersion; }
    /// The part of the screen the last frame drew again, in world points (empty when it changed
    /// nothing; the whole design area for a frame drawn in full), and in how many separate
    /// areas it did.
    const Rect& lastRedrawnArea() const { return m_redrawn; }
    std::size_t lastRedrawnAreaCount() const { return m_redrawnAreaCount; }
    /// The areas the last frame drew again, in the screen's framebuffer pixels, each taking
    /// every pixel it touches (at most ChangedAreas::kMost; none when it changed nothing). False
    /// when the last frame was drawn in full.
    bool lastRedrawnPixelAreas(std::vector<PixelArea>& areas) const;
    /// Draws the last frame of a kept screen again, in full, into `framebuffer` (of the
    /// screen's size), and leaves the screen's framebuffer bound: what a frame drawn only where
    /// it changed must equal. False when there is no such frame. Outside a frame.
    bool redrawLastFrameInFull(GLuint framebuffer);

    /// The GL context was lost and a new one is current: forget cached state, build shaders
    /// and buffers again, re-initialise primitive drawing and reload every texture.
    void restoreContext();
    /// The 1 x 1 white texture solid colours draw with.
    GLuint whiteTexture() const;
    /// Draws a pixel with each blend function and makes a clipped clear into a scratch image,
    /// outside any frame: a software GL driver builds a pipeline per blend state and one for
    /// clipped clears on their first use (milliseconds each), and this keeps that cost off the
    /// frames that first need them.
    void warmBlendFunctions(const std::vector<BlendFunc>& blends);
    /// Off-screen images kept for reuse for as long as this renderer lives.
    RenderTargetPool& renderTargetPool() { return m_targetPool; }

private:
    struct Target {
        GLuint framebuffer = 0;
        int x = 0, y = 0;  // where the viewport starts inside the framebuffer
        int width = 0, height = 0;
        Size area;
        std::vector<Rect> outerClips;  // the clips of the target below, while this one is on
    };
    void bindTarget(const Target& target);
    void applyProjection(ShaderProgram& program);
    bool createBuffers();

    std::unique_ptr<ShaderProgram> m_textureProgram;
    std::unique_ptr<ShaderProgram> m_colorProgram;
    std::unique_ptr<StatsDisplay> m_statsDisplay;
    RenderTargetPool m_targetPool;
    Texture2D* m_white = nullptr;  // retained
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_lineBuffer = 0;

    void startBatch(GLuint texture, BlendFunc blend);
    std::vector<Quad> m_batch;  // kMaxBatchQuads long, never resized
    // The queued quads are those before m_batchNext; m_batchLimit is the end of m_batch.
    Quad* m_batchNext = nullptr;
    Quad* m_batchLimit = nullptr;
    GLuint m_batchTexture = 0;
    BlendFunc m_batchBlend;
    // batchKey of the two, or, for a blend without a key, a word no draw's batchKey equals (its
    // blend part lies between every key() and kNoKey).
    std::uint64_t m_batchKey = batchKey(0, blendBatchKey(BlendFunc::premultiplied().key()));
    static constexpr std::uint64_t kNoBatchKey = std::uint64_t{BlendFunc::kNoKey - 1} << 32;

    Target m_screen;
    std::vector<Target> m_targets;
    std::vector<Rect> m_clips;
    void applyClip();
    void applyScissor(const Target& target, const Rect* clip, const Rect* area);

    // A kept screen's frame, recorded as it is drawn and sent to GL at its end, only where it
    // differs from the frame before it.
    struct ScreenOp {
        bool isClear = false;
        bool clipped = false;
        Rect clip;  // world points, when clipped
        GLuint texture = 0;
        unsigned textureStamp = 0;  // textureContentStamp of the texture as the frame was sent
        BlendFunc blend;
        Color4F color;                       // of a clear
        std::uint32_t first = 0, count = 0;  // quads, in m_recordedQuads
    };
    struct ScreenRecord {
        std::vector<ScreenOp> ops;
        std::vector<Quad> quads;
        unsigned contentVersion = 0;
        int x = 0, y = 0, width = 0, height = 0;
        Size area;
        void clear() {
            ops.clear();
            quads.clear();
        }
    };
    void recordOp(ScreenOp op, const Quad* quads, int count);
    // Draws the recorded ops [from, to) into the screen target, inside `area` when given.
    void drawOps(std::size_t from, std::size_t to, const Rect* area);
    // Draws the first `ops` recorded ops, in full, into `framebuffer` laid out as the screen.
    void drawRecordInto(GLuint framebuffer, std::size_t ops);
    void submitQuads(const Quad* quads, int count, GLuint texture, BlendFunc blend);
    // Sends what was recorded so far as it stands and draws the rest of the frame directly.
    void stopRecording();
    void submitRecord(const ChangedAreas* dirty);
    // `head`: how many leading ops are the same ones as in the last frame (their quads may
    // differ).
    int compareWithLastRecord(ChangedAreas& dirty, std::size_t& head);
    // How many of the frame's ops [from, to) meet `area`.
    std::size_t opsMeeting(const Rect& area, std::size_t from, std::size_t to) const;
    Rect opBounds(const ScreenOp& op, const std::vector<Quad>& quads) const;
    bool m_screenKept = false;
    bool m_recording = false;  // this frame's screen is being recorded
    ScreenRecord m_record, m_lastRecord;
    bool m_lastRecordValid = false;
    // The leading ops of a kept screen, drawn into an image laid out as the screen: a changed
    // area starts from a copy of it rather than drawing them again (a still background under a
    // few moving sprites), and the image is drawn again where those ops changed. How many it
    // holds is chosen from what the frames watched would have cost.
    struct Base {
        GLuint texture = 0, framebuffer = 0;
        int width = 0, height = 0;
        std::size_t ops = 0;       // leading ops it holds; 0 while there is none
        std::vector<double> cost;  // points drawn over the frames watched, for each count held
        int watched = 0;
    } m_base;
    static constexpr int kBaseWatchFrames = 30;
    std::vector<Rect> m_opBounds;  // of the frame's ops, as it is sent
    void settleBase(const ChangedAreas& dirty, bool sameOps);
    bool makeBase(std::size_t ops);
    void dropBase();
    void deleteBase();
    std::uint64_t m_screenVersion = 0;
    Rect m_redrawn;
    std::size_t m_redrawnAreaCount = 0;
    ChangedAreas m_redrawnAreas;    // of a frame drawn in part
    std::vector<Quad> m_areaQuads;  // an op's quads that meet the area being drawn

    int m_framebufferWidth = 0;
    int m_framebufferHeight = 0;
    Color4F m_clearColor{0, 0, 0, 1};
    unsigned m_projectionVersion = 1;
    unsigned m_textureProgramProjection = 0;
    unsigned m_colorProgramProjection = 0;
    float m_projection[4] = {1, 1, 0, 0};

    FrameStats m_stats;
    FrameStats m_lastStats;
    bool m_displayStats = false;
    bool m_inFrame = false;
    bool m_glSubmission = true;
    bool m_screenSubmission = true;
    bool m_screenStale = false;
    // Whether what is drawn now goes to GL: off-screen images always do while GL is on.
    bool submitting() const { return m_glSubmission && (m_screenSubmission || !m_targets.empty()); }
    std::chrono::steady_clock::time_point m_frameStart;
    std::chrono::steady_clock::time_point m_previousFrameStart;
    float m_fps = 0;
};

}  // namespace engine

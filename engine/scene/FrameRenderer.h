#pragma once

namespace engine {

class Renderer;

/// What the director draws a frame through; the render layer implements it.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    /// Starts a frame (clears the target).
    virtual void beginFrame() = 0;
    /// Ends a frame (flushes batches, draws the statistics when they are on).
    virtual void endFrame() = 0;
    /// The renderer the scene is visited with.
    virtual Renderer& renderer() = 0;
};

}  // namespace engine

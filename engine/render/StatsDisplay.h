#pragma once

namespace engine {

class Renderer;

/// The frame-statistics overlay: three lines in a built-in pixel font, drawn with solid
/// quads so it needs no texture and no rasterising per frame.
class StatsDisplay {
public:
    /// Draws frames per second, engine milliseconds and draw calls at the lower left.
    void draw(Renderer& renderer, float fps, float engineMilliseconds, int drawCalls);
};

}  // namespace engine

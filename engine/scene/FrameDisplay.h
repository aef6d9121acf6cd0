#pragma once

namespace engine {

class SpriteFrame;  // engine/render/SpriteFrame.h: an Object

/// What Animate drives: a node that shows one sprite frame at a time (sprites are).
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    /// Shows `frame` (the display keeps it alive while it shows it).
    virtual void setDisplayFrame(SpriteFrame* frame) = 0;
    /// The frame shown now, or nullptr.
    virtual SpriteFrame* displayFrame() const = 0;
};

}  // namespace engine

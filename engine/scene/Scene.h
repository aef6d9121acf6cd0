#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of a screen. Covers the window with its origin at (0, 0) whatever its anchor
/// (anchor (0.5, 0.5), content size = window size, anchor ignored for position), so it
/// scales and rotates about the window's centre.
class Scene : public Node {
public:
    /// Autoreleased empty scene.
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

}  // namespace engine

#pragma once

#include <optional>
#include <string>

namespace engine {

/// What a node shows, in words: filled in by Node::describe for tree dumps and searches.
struct NodeDescription {
    /// Image file the node draws from, "" when none.
    std::string image;
    /// Sprite-frame name the node shows, "" when none.
    std::string frame;
    /// The text of a label; empty optional for nodes that are not labels.
    std::optional<std::string> text;
};

}  // namespace engine

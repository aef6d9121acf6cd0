#pragma once

#include <string>
#include <vector>

namespace engine {

class JsonWriter;
class Node;

/// Writes `node` as the driver shows it: class, tag, image, frame, text (null when the node
/// has none), world bounding box x/y/width/height in design points, visible, opacity (its
/// own, 0..255), z, running-action count, paused and its children in drawing order.
/// A transition scene also carries "outgoing" and "incoming" with its two scenes. A null
/// node is written as null.
void writeNodeJson(JsonWriter& json, const Node* node);

/// Nodes under `root` (itself included, and a transition's two scenes), depth first in
/// drawing order, whose image file or sprite frame is `name`.
std::vector<const Node*> findNodesByImage(const Node* root, const std::string& name);
/// Nodes under `root` (itself included), depth first in drawing order, whose label text is
/// `text`.
std::vector<const Node*> findNodesByText(const Node* root, const std::string& text);

}  // namespace engine

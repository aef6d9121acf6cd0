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

/// `node`'s class name, or null when there is none.
void writeClassName(JsonWriter& json, const Node* node);

/// What the driver's `game` command shows of the running scene: its class and every screen and
/// popup that describes its state, in drawing order; during a change of screen, those of the
/// incoming scene. Here, beside the node writer, so every build of the engine has it (the
/// phone library's tests ask it).
void writeGameJson(JsonWriter& json);

/// Nodes under `root` (itself included, and a transition's two scenes), depth first in
/// drawing order, whose image file or sprite frame is `name`.
std::vector<const Node*> findNodesByImage(const Node* root, const std::string& name);
/// Nodes under `root` (itself included), depth first in drawing order, whose label text is
/// `text`.
std::vector<const Node*> findNodesByText(const Node* root, const std::string& text);

}  // namespace engine

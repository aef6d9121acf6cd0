#pragma once

namespace engine {
class Node;
}

/// Pauses the selectors and actions of `node` and of every node under it, as leaving the
/// screen does, while the node stays on the screen (a suspended screen or a paused badge).
void pauseTree(engine::Node* node);
/// Resumes what pauseTree paused.
void resumeTree(engine::Node* node);

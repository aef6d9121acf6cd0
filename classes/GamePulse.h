#pragma once

namespace engine {
class Node;
}

/// The pulse of the game's inviting buttons (scale by 0.8 in 0.5 s, then back, for ever),
/// run on the pictures of `button` (its children) about its centre, never on the button
/// itself: its touch area stays whole at every moment of the pulse.
void runButtonPulse(engine::Node* button);

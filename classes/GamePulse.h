#pragma once

namespace engine {
class Action;
}

/// The pulse of the game's inviting buttons: scale by 0.8 in 0.5 s, then back, for ever.
engine::Action* gameButtonPulse();

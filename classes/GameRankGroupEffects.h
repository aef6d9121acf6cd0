#pragma once

#include "engine/math/Geometry.h"

namespace engine {
class Animation;
class Node;
}  // namespace engine

/// Seconds between two frames of a rank-group unlock, and the number of frames.
constexpr float kRankGroupUnlockFrameTime = 0.1f;
constexpr int kRankGroupUnlockFrames = 17;

/// The 17 unlock frames of rank-group emblem `group` (0-based), each a frame of `frameSize`
/// from the image's lower left corner, 0.1 s apart. Autoreleased; missing images are logged
/// and left out.
engine::Animation* makeRankGroupUnlockAnimation(unsigned group, engine::Size frameSize);

/// The game's flash pulse on `node`, forever: scale to 1.1 while fading in (0.8 s), scale to
/// 0.9 while fading out (0.8 s), and a second's rest, which comes first when `restFirst`.
void runFlashPulse(engine::Node* node, bool restFirst = false);

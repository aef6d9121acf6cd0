#pragma once

#include "engine/math/Geometry.h"

namespace engine {
class Animation;
}

/// Autoreleased animation of the images "`pattern`" with %d = 1 … `count`, each cut with the
/// rectangle (0, 0, `size`), `delay` seconds each; missing images are left out.
engine::Animation* frameAnimation(const char* pattern, int count, engine::Size size, float delay);

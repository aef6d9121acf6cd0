#pragma once

#include "engine/math/Geometry.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

/// Autoreleased sprite of `file`; an empty sprite when the image is missing (its error is
/// logged), so a screen still works without it.
engine::Sprite* spriteOrEmpty(const char* file);

/// Autoreleased animation of the images "`pattern`" with %d = 1 … `count`, each cut with the
/// rectangle (0, 0, `size`), `delay` seconds each; missing images are left out.
engine::Animation* frameAnimation(const char* pattern, int count, engine::Size size, float delay);

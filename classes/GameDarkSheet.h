#pragma once

#include "engine/math/Geometry.h"

namespace engine {
class Sprite;
}

/// A sprite of `size` points showing an off-screen image cleared to black at alpha 0.8: the
/// sheet that darkens a screen under a showcase or a popup. Autoreleased; without a GL
/// context it is an empty sprite of that size, so the screen still works.
engine::Sprite* makeDarkSheet(engine::Size size);

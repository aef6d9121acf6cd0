#pragma once

#include "engine/math/Geometry.h"

namespace engine {
class Sprite;
}

/// A sprite of `size` points showing an off-screen image cleared to black at `alpha`: at 0.8
/// the sheet that darkens a screen under a showcase or a popup, at 0 a clear one that only
/// catches touches. Autoreleased; without a GL context it is an empty sprite of that size, so
/// the screen still works.
engine::Sprite* makeDarkSheet(engine::Size size, float alpha = 0.8f);
/// Another autoreleased sprite of the same sheet, sharing its image (a button's pressed look).
engine::Sprite* copyDarkSheet(const engine::Sprite* sheet);

#pragma once

#include <cmath>
#include <limits>

namespace engine {

struct SinCos {
    float sin = 0, cos = 1;
};

/// Sine and cosine of an angle in degrees, without a division or a library call: a node
/// that turns every frame pays for them each time.
///
/// The angle is reduced in degrees, which is exact, so every multiple of 90° gives exactly
/// 0 and ±1 (0° → sin 0, cos 1: an unturned node keeps the plain scale of its transform),
/// and a large angle loses nothing to a rounded π. Elsewhere the error is about one unit in
/// the last place. An infinite or NaN angle gives NaN for both.
inline SinCos sinCosDegrees(float degrees) {
    // Below this bound the quadrant and its multiple of 90 are exact in float.
    constexpr float kExactReduction = 1.0e7f;
    if (!(std::fabs(degrees) < kExactReduction)) {
        if (!std::isfinite(degrees)) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            return {nan, nan};
        }
        degrees = std::fmod(degrees, 360.0f);  // exact
    }
    const float turns = degrees * (1.0f / 90.0f);
    const int quadrant = static_cast<int>(turns + (turns < 0 ? -0.5f : 0.5f));
    // Exact: both terms lie within a factor of two of each other (or the quadrant is 0).
    const float rest = degrees - static_cast<float>(quadrant) * 90.0f;
    // |x| <= pi/4 (a hair more where the quadrant's rounding leans): minimax polynomials.
    const float x = rest * 0.0174532925199432958f;
    const float z = x * x;
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
    const float c =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
        0.5f * z + 1.0f;
    SinCos result;
    switch (quadrant & 3) {
        case 0: result = {s, c}; break;
        case 1: result = {c, -s}; break;
        case 2: result = {-s, -c}; break;
        default: result = {-c, s}; break;
    }
    // Adding +0 turns a negated zero into +0 and leaves every other value as it is.
    result.sin += 0.0f;
    result.cos += 0.0f;
    return result;
}

}  // namespace engine

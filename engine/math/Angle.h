#pragma once

#include <cmath>

namespace engine {

struct SinCos {
    float sin = 0, cos = 1;
};

/// sinCosDegrees of an angle of 10^7 degrees or more, infinite or NaN: kept out of line.
SinCos sinCosOfLargeDegrees(float degrees);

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
    if (!(std::fabs(degrees) < kExactReduction)) return sinCosOfLargeDegrees(degrees);
    // Rounds to the nearest whole quarter turn: adding and taking away 1.5 × 2^23 leaves no
    // bits below the unit (the count of quarters stays far below 2^22 here).
    constexpr float kRound = 12582912.0f;
    const float quarters = (degrees * (1.0f / 90.0f) + kRound) - kRound;
    // Exact: both terms lie within a factor of two of each other (or the quadrant is 0).
    const float rest = degrees - quarters * 90.0f;
    // |x| <= pi/4 (a hair more where the division by 90 rounds): minimax polynomials.
    const float x = rest * 0.0174532925199432958f;
    const float z = x * x;
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
    const float c =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
        0.5f * z + 1.0f;
    // Turning by whole quarters swaps the two and flips their signs; tables rather than
    // branches, since a field of turning sprites crosses quadrants all the time.
    static constexpr float kSinSign[4] = {1, 1, -1, -1};
    static constexpr float kCosSign[4] = {1, -1, -1, 1};
    const int quadrant = static_cast<int>(quarters) & 3;
    const float pair[2] = {s, c};
    SinCos result;
    result.sin = pair[quadrant & 1] * kSinSign[quadrant];
    result.cos = pair[(quadrant & 1) ^ 1] * kCosSign[quadrant];
    // Adding +0 turns a negated zero into +0 and leaves every other value as it is.
    result.sin += 0.0f;
    result.cos += 0.0f;
    return result;
}

}  // namespace engine

#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

struct SinCos {
    float sin = 0, cos = 1;
};

/// Whether the quick reduction takes `degrees`: below 10^7 degrees either way, where the
/// quadrant and its multiple of 90 are exact in float.
inline bool isNearTurn(float degrees) {
    constexpr float kExactReduction = 1.0e7f;
    return std::fabs(degrees) < kExactReduction;
}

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
    if (!isNearTurn(degrees)) return sinCosOfLargeDegrees(degrees);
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
    // In this order clockwiseTurnNear's lanes compute the same bits.
    const float c =
        (((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z -
         0.5f) *
            z +
        1.0f;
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

namespace detail {

// The cosine's coefficients in the outer lanes, the sine's in the inner ones (its polynomial is
// one shorter: it starts with 0).
alignas(16) constexpr float kTurnPolynomial[4][4] = {
    {2.443315711809948e-5f, 0, 0, 2.443315711809948e-5f},
    {-1.388731625493765e-3f, -1.9515295891e-4f, -1.9515295891e-4f, -1.388731625493765e-3f},
    {4.166664568298827e-2f, 8.3321608736e-3f, 8.3321608736e-3f, 4.166664568298827e-2f},
    {-0.5f, -1.6666654611e-1f, -1.6666654611e-1f, -0.5f},
};
alignas(16) constexpr float kTurnFactorOfX[4] = {0, 1, 1, 0};
alignas(16) constexpr float kTurnFactorOne[4] = {1, 0, 0, 1};
// Per quadrant of a turn, what multiplies {cos, sin, sin, cos} and what the same swapped: the
// signs of cos, -sin, -sin, cos, or 0.
alignas(16) constexpr float kTurnQuadrant[4][2][4] = {
    {{1, -1, -1, 1}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {-1, -1, -1, -1}},
    {{-1, 1, 1, -1}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {1, 1, 1, 1}},
};

}  // namespace detail

/// The four factors a clockwise turn gives a transform, {cos, -sin, sin, cos}, from the sine
/// and cosine of the counter-clockwise angle. Zeros come out as 0 - sin and -(0 - sin) give
/// them: +0 in the first two lanes and the last, -0 in the third.
inline void clockwiseTurnOf(SinCos sc, float turn[4]) {
    const float sn = 0.0f - sc.sin;
    turn[0] = sc.cos;
    turn[1] = sn;
    turn[2] = -sn;
    turn[3] = sc.cos;
}

/// clockwiseTurnOf(sinCosDegrees(degrees)), bit for bit, for an angle isNearTurn takes:
/// inline and without a call.
inline void clockwiseTurnNear(float degrees, float turn[4]) {
#if defined(__SSE2__)
    // sinCosDegrees with both polynomials in one register: the sine's lanes carry a zero
    // leading coefficient (0 * z + k is k exactly) and end with * x + x, the cosine's with
    // * 1 + 1, so each lane does the scalar operations in the scalar order.
    constexpr float kRound = 12582912.0f;
    const float quarters = (degrees * (1.0f / 90.0f) + kRound) - kRound;
    const float rest = degrees - quarters * 90.0f;
    const float x = rest * 0.0174532925199432958f;
    const __m128 xs = _mm_set1_ps(x);
    const __m128 z = _mm_mul_ps(xs, xs);
    __m128 p = _mm_mul_ps(_mm_load_ps(detail::kTurnPolynomial[0]), z);
    for (int i = 1; i < 4; ++i)
        p = _mm_mul_ps(_mm_add_ps(p, _mm_load_ps(detail::kTurnPolynomial[i])), z);
    // {1, x, x, 1}: x * 0 + 1 is 1 exactly, x * 1 + 0 is x (its zero's sign does not
    // reach the result, see below).
    const __m128 factor = _mm_add_ps(_mm_mul_ps(xs, _mm_load_ps(detail::kTurnFactorOfX)),
                                     _mm_load_ps(detail::kTurnFactorOne));
    // {cos, sin, sin, cos} before the quadrant, and the same with sine and cosine swapped.
    const __m128 base = _mm_add_ps(_mm_mul_ps(p, factor), factor);
    const __m128 swapped = _mm_shuffle_ps(base, base, _MM_SHUFFLE(2, 3, 0, 1));
    // Each lane takes one of the two by its quadrant's sign. One of the two products in each
    // lane is the cosine times 0, which is +0 (the cosine is positive here): it adds nothing to
    // a value, and makes a zero sine +0, as adding +0 does in sinCosDegrees. The third lane is
    // negated last.
    const float(*select)[4] = detail::kTurnQuadrant[static_cast<int>(quarters) & 3];
    __m128 r = _mm_add_ps(_mm_mul_ps(base, _mm_load_ps(select[0])),
                          _mm_mul_ps(swapped, _mm_load_ps(select[1])));
    r = _mm_xor_ps(r, _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, 0)));
    _mm_storeu_ps(turn, r);
#else
    clockwiseTurnOf(sinCosDegrees(degrees), turn);
#endif
}

/// clockwiseTurnOf(sinCosDegrees(degrees)) for any angle (NaN for an infinite or NaN one).
inline void clockwiseTurn(float degrees, float turn[4]) {
    if (isNearTurn(degrees))
        clockwiseTurnNear(degrees, turn);
    else
        clockwiseTurnOf(sinCosOfLargeDegrees(degrees), turn);
}

}  // namespace engine

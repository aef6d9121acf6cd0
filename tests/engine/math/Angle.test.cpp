#include "engine/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(AngleTest, MultiplesOfNinetyDegreesAreExactWithPositiveZeros) {
    struct Case {
        float degrees, sin, cos;
    };
    const Case cases[] = {
        {0, 0, 1},    {-0.0f, 0, 1}, {90, 1, 0},     {180, 0, -1},        {270, -1, 0},
        {360, 0, 1},  {-90, -1, 0},  {-180, 0, -1},  {-270, 1, 0},        {450, 1, 0},
        {-720, 0, 1}, {36000, 0, 1}, {9.0e6f, 0, 1}, {1.8e7f + 90, 1, 0}, {-3.6e8f, 0, 1},
    };
    for (const Case& c : cases) {
        const SinCos sc = sinCosDegrees(c.degrees);
        // Bit for bit: an unturned node's vertices must not move, and no -0 leaks out.
        EXPECT_TRUE(sameBits(sc.sin, c.sin)) << c.degrees << "°: sin " << sc.sin;
        EXPECT_TRUE(sameBits(sc.cos, c.cos)) << c.degrees << "°: cos " << sc.cos;
    }
}

TEST(AngleTest, OtherAnglesAgreeWithDoublePrecisionToAboutOneUlp) {
    double worst = 0;
    // Every tenth of a degree over several turns either way, plus points just either side of
    // the quadrant boundaries where the reduction rounds.
    for (int i = -7200; i <= 7200; ++i) {
        for (float degrees : {i * 0.1f, std::nextafter(i * 45.0f, 1e9f), i * 45.0f + 0.0001f}) {
            const SinCos sc = sinCosDegrees(degrees);
            const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
            const double errors[] = {std::fabs(sc.sin - std::sin(radians)),
                                     std::fabs(sc.cos - std::cos(radians))};
            for (double e : errors) worst = std::max(worst, e);
            ASSERT_LE(errors[0], 1.5e-7) << degrees << "°: sin";
            ASSERT_LE(errors[1], 1.5e-7) << degrees << "°: cos";
        }
    }
    RecordProperty("worstAbsoluteError", std::to_string(worst));
}

TEST(AngleTest, InfiniteOrNaNAngleGivesNaN) {
    for (float degrees : {INFINITY, -INFINITY, NAN}) {
        const SinCos sc = sinCosDegrees(degrees);
        EXPECT_TRUE(std::isnan(sc.sin)) << degrees;
        EXPECT_TRUE(std::isnan(sc.cos)) << degrees;
    }
}

TEST(AngleTest, ClockwiseTurnIsTheScalarSineAndCosineBitForBit) {
    // The turn's vector lanes must give what the scalar path gives, zeros' signs included,
    // in every quadrant, at the quadrant boundaries, and for the large and non-finite angles
    // that take the out-of-line reduction.
    std::vector<float> angles = {0, -0.0f, 1.0e7f, -1.0e7f, 2.5e7f, INFINITY, -INFINITY, NAN};
    for (int i = -7200; i <= 7200; ++i) {
        angles.push_back(i * 0.1f);
        angles.push_back(std::nextafter(i * 45.0f, 1e9f));
        angles.push_back(std::nextafter(i * 45.0f, -1e9f));
        angles.push_back(i * 90.0f);
    }
    for (float degrees : angles) {
        const SinCos sc = sinCosDegrees(degrees);
        const float sn = 0.0f - sc.sin;
        const float expected[4] = {sc.cos, sn, -sn, sc.cos};
        float turn[4];
        clockwiseTurn(degrees, turn);
        for (int lane = 0; lane < 4; ++lane) {
            if (std::isnan(expected[lane])) {
                ASSERT_TRUE(std::isnan(turn[lane])) << degrees << "° lane " << lane;
            } else {
                ASSERT_TRUE(sameBits(turn[lane], expected[lane]))
                    << degrees << "° lane " << lane << ": " << turn[lane] << " vs "
                    << expected[lane];
            }
        }
    }
}

}  // namespace

#include "engine/math/Angle.h"

#include <limits>

namespace engine {

SinCos sinCosOfLargeDegrees(float degrees) {
    if (!std::isfinite(degrees)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    // Exact, and small enough for the quick reduction.
    return sinCosDegrees(std::fmod(degrees, 360.0f));
}

}  // namespace engine

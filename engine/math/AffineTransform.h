#pragma once

#include "engine/math/Geometry.h"

namespace engine {

/// 2D affine transform [a c tx; b d ty; 0 0 1] applied to column vectors.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    /// Counter-clockwise rotation by `radians`.
    static AffineTransform rotation(float radians);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Bounding box of `rect` after the transform.
    Rect apply(const Rect& rect) const;
    /// This transform applied after `inner`: result(p) = this(inner(p)).
    AffineTransform concat(const AffineTransform& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
    }
    AffineTransform inverted() const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace engine

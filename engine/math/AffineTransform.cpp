/*
 * Builds the elementary 2D transforms and works out the bounding box and the inverse of any of
 * them.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotation(float radians) {
    float s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

Rect AffineTransform::apply(const Rect& rect) const {
    Vec2 p1 = apply(Vec2(rect.getMinX(), rect.getMinY()));
    Vec2 p2 = apply(Vec2(rect.getMaxX(), rect.getMinY()));
    Vec2 p3 = apply(Vec2(rect.getMinX(), rect.getMaxY()));
    Vec2 p4 = apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    // A rotation or a negative scale can bring any corner to any extreme, so all four are compared
    // rather than trusting the old minimum and maximum.
    float minX = std::min({p1.x, p2.x, p3.x, p4.x}), maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y}), maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as scaling(0, 1), has no inverse and gives the
    // identity. The test is exact, so a tiny determinant still divides.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine

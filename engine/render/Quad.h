#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

/// One vertex as the batcher sends it: 16 bytes. Texture coordinates are normalised
/// 16-bit values (0 = 0.0, 65535 = 1.0); the colour is premultiplied.
struct QuadVertex {
    float x = 0, y = 0;
    std::uint16_t u = 0, v = 0;
    Color4B color;
};
static_assert(sizeof(QuadVertex) == 16, "the batcher relies on 16-byte vertices");

/// What a vertex carries besides its position, laid out as in QuadVertex, so a sprite keeps
/// it per corner and copies it in one move.
struct VertexLook {
    std::uint16_t u = 0, v = 0;
    Color4B color;
};
static_assert(sizeof(VertexLook) == 8 && offsetof(QuadVertex, u) == 8 &&
                  offsetof(QuadVertex, v) == 10 && offsetof(QuadVertex, color) == 12 &&
                  offsetof(VertexLook, v) == 2 && offsetof(VertexLook, color) == 4,
              "a vertex is its position followed by its look");

/// Four corners in world (design) points: bottom left, bottom right, top left, top right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

/// Texture coordinate in [0, 1] as the batcher stores it.
inline std::uint16_t packTexCoord(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 65535;
    return static_cast<std::uint16_t>(t * 65535.0f + 0.5f);
}

/// Colour times opacity, as premultiplied vertices want it.
inline Color4B premultipliedColor(Color3B color, std::uint8_t opacity) {
    auto scale = [opacity](std::uint8_t c) {
        return static_cast<std::uint8_t>((c * opacity + 127) / 255);
    };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}

}  // namespace engine

#pragma once

#include <GLES2/gl2.h>

namespace engine {

/// Source and destination factors of glBlendFunc.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }

    /// The default for premultiplied textures and colours.
    static constexpr BlendFunc premultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
    /// For colours that are not premultiplied.
    static constexpr BlendFunc straightAlpha() { return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {GL_ONE, GL_ONE}; }
    /// Writes the source as it is (colour and alpha).
    static constexpr BlendFunc replace() { return {GL_ONE, GL_ZERO}; }
};

}  // namespace engine

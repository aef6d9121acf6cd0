#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

/// Source and destination factors of glBlendFunc.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }

    /// key() of factors that do not fit in it (no GL factor is that large).
    static constexpr std::uint32_t kNoKey = 0xffffffffu;
    /// Both factors in one word, src above dst, so a batch check compares once; kNoKey
    /// unless both are below 0xffff.
    constexpr std::uint32_t key() const {
        return src < 0xffffu && dst < 0xffffu ? src << 16 | dst : kNoKey;
    }

    /// The default for premultiplied textures and colours.
    static constexpr BlendFunc premultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
    /// For colours that are not premultiplied.
    static constexpr BlendFunc straightAlpha() { return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {GL_ONE, GL_ONE}; }
    /// Writes the source as it is (colour and alpha).
    static constexpr BlendFunc replace() { return {GL_ONE, GL_ZERO}; }
};

}  // namespace engine

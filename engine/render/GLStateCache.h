#pragma once

#include "engine/render/BlendFunc.h"
#include "engine/render/GL.h"

namespace engine {

/// Remembers the GL state the engine set last, so redundant calls are skipped.
///
/// After the context is lost or someone else touched GL, call invalidate(): every cached
/// value is forgotten and the next call goes to GL.
class GLStateCache {
public:
    /// Binds `texture` to unit 0.
    void bindTexture2D(GLuint texture);
    /// Forgets `texture` if it is bound (call when it is deleted).
    void forgetTexture(GLuint texture);
    void useProgram(GLuint program);
    void forgetProgram(GLuint program);
    /// Sets the blend function; blending stays enabled.
    void blendFunc(BlendFunc blend);
    void bindArrayBuffer(GLuint buffer);
    void bindElementBuffer(GLuint buffer);
    /// Forgets every cached value.
    void invalidate();

    GLuint boundTexture() const { return m_texture; }
    GLuint currentProgram() const { return m_program; }

private:
    static constexpr GLuint kUnknown = 0xffffffffu;
    GLuint m_texture = kUnknown;
    GLuint m_program = kUnknown;
    GLuint m_arrayBuffer = kUnknown;
    GLuint m_elementBuffer = kUnknown;
    BlendFunc m_blend{0, 0};
    bool m_blendKnown = false;
};

}  // namespace engine

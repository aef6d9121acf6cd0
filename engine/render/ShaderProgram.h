#pragma once

#include <string>

#include "engine/render/GL.h"

namespace engine {

/// A linked GLSL ES 1.00 program with the engine's fixed attribute slots.
///
/// Attributes: a_position (slot 0), a_texCoord (1), a_color (2). Uniforms: u_projection
/// (vec4: scale x, scale y, offset x, offset y from design points to clip space) and
/// u_texture (sampler, unit 0) when the program samples.
class ShaderProgram {
public:
    enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links. Returns false on failure, logging the compiler's message unless
    /// `logFailure` is false (a build on a helper thread, which must not log).
    bool build(bool logFailure = true);
    /// Builds again from the kept sources. With `contextLost` the old GL name is dropped
    /// without deleting it, since it died with the old context.
    bool reload(bool contextLost);

    GLuint program() const { return m_program; }
    GLint projectionLocation() const { return m_projection; }
    GLint textureLocation() const { return m_texture; }

private:
    void destroy();

    std::string m_vertexSource;
    std::string m_fragmentSource;
    GLuint m_program = 0;
    GLint m_projection = -1;
    GLint m_texture = -1;
};

/// Sources of the engine's two programs.
const char* textureColorVertexShader();
const char* textureColorFragmentShader();
const char* colorVertexShader();
const char* colorFragmentShader();

}  // namespace engine

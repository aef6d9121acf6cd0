/*
 * Turns a pair of GLSL sources into a linked GL program and keeps the sources so it can be built
 * again. A build drops the program held so far, compiles both stages, fixes the attribute slots,
 * links, then looks up the uniforms. The new name is stored only after a successful link, so
 * program() is 0 after a failure. The functions at the end supply the sources for textured and for
 * plain coloured drawing.
 */
#include "engine/render/ShaderProgram.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Returns 0 on failure with the shader object already deleted, so the caller releases only
// non-zero names.
GLuint compile(GLenum type, const std::string& source, bool logFailure) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    GL_CHECK(glShaderSource(shader, 1, &text, nullptr));
    GL_CHECK(glCompileShader(shader));
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (logFailure) {
            GLint length = 0;
            glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
            // A reported length of 0 still gives one zeroed byte, so the message below prints as
            // an empty string.
            std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
            glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
            ENGINE_LOG_ERROR("shader: compile failed: %s", log.data());
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : m_vertexSource(std::move(vertexSource)), m_fragmentSource(std::move(fragmentSource)) {}

ShaderProgram::~ShaderProgram() { destroy(); }

void ShaderProgram::destroy() {
    if (m_program) glDeleteProgram(m_program);
    m_program = 0;
}

bool ShaderProgram::build(bool logFailure) {
    GL_DRIVER_SCOPE;
    destroy();
    GLuint vertex = compile(GL_VERTEX_SHADER, m_vertexSource, logFailure);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, m_fragmentSource, logFailure);
    // Both stages are compiled before either is tested, so one build logs the errors of both; a
    // stage that did compile is released here.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    GL_CHECK(glAttachShader(program, vertex));
    GL_CHECK(glAttachShader(program, fragment));
    // Attribute slots take effect at link time, so they must be bound before glLinkProgram. Naming
    // an attribute the program lacks is not an error.
    GL_CHECK(glBindAttribLocation(program, kPosition, "a_position"));
    GL_CHECK(glBindAttribLocation(program, kTexCoord, "a_texCoord"));
    GL_CHECK(glBindAttribLocation(program, kColor, "a_color"));
    GL_CHECK(glLinkProgram(program));
    // The shaders are no longer needed once linked; the program keeps what it uses.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (logFailure) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            ENGINE_LOG_ERROR("shader: link failed: %s", log);
        }
        glDeleteProgram(program);
        return false;
    }
    m_program = program;
    // Locations belong to this link and are read again after each one; a missing uniform gives -1,
    // as u_texture does in the colour program.
    m_projection = glGetUniformLocation(program, "u_projection");
    m_texture = glGetUniformLocation(program, "u_texture");
    return true;
}

bool ShaderProgram::reload(bool contextLost) {
    // With the name zeroed, destroy() skips glDeleteProgram, which could otherwise hit an object
    // of the new context that got the same number.
    if (contextLost) m_program = 0;
    return build();
}

// The projection is one scale and one offset per axis: with scale 2/960 and offset -1, x = 480
// lands on 0, the middle of clip space.
const char* textureColorVertexShader() {
    return R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying mediump vec2 v_texCoord;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";
}

const char* textureColorFragmentShader() {
    return R"(
precision mediump float;
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";
}

const char* colorVertexShader() {
    return R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform vec4 u_projection;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
}
)";
}

const char* colorFragmentShader() {
    return R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";
}

}  // namespace engine

/*
 * Keeps a frame in an RGBA texture attached to a frame buffer, and copies it to the window's
 * buffer (frame buffer 0) with a small textured draw. After create, the renderer draws into the
 * image and present copies all of it or a list of rectangles. Around a swap, markBuffer and
 * isBufferKeptAfterSwap use one corner pixel to learn whether partial copies are possible. The GL
 * calls here go past the engine's state cache, so the cache is told to forget what it believes is
 * bound.
 */
#include "platform/desktop/WindowFrame.h"

#include "engine/base/Log.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace platform {

// One triangle over the whole viewport; each pixel centre samples its own texel.
const char* windowCopyVertexShader() {
    // Clip position -1 becomes texture coordinate 0 and 1 becomes 1; the covering triangle's far
    // corners, at 3, become 2 and lie outside the viewport.
    return "attribute vec2 a_position;\n"
           "varying vec2 v_texCoord;\n"
           "void main() {\n"
           "    v_texCoord = a_position * 0.5 + 0.5;\n"
           "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
           "}\n";
}

const char* windowCopyFragmentShader() {
    // mediump may carry only about 10 bits, too few to tell neighbouring texels apart across a
    // large window.
    return "precision highp float;\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D u_texture;\n"
           "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
}

namespace {

// The long edge, from (3, -1) to (-1, 3), passes through (1, 1), so the whole clip square from -1
// to 1 lies inside the triangle.
constexpr GLfloat kCoverTriangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};

// A colour no frame's corner is likely to have, exact in any 8-bit format.
constexpr std::uint8_t kMarker[3] = {3, 251, 7};

}  // namespace

WindowFrame::WindowFrame() = default;

WindowFrame::~WindowFrame() { destroy(); }

bool WindowFrame::create(int widthPixels, int heightPixels) {
    GL_DRIVER_SCOPE;
    // Frees what an earlier create made; the new names would otherwise overwrite the old ones and
    // leak their objects.
    destroy();
    m_copy = std::make_unique<engine::ShaderProgram>(windowCopyVertexShader(),
                                                     windowCopyFragmentShader());
    if (!m_copy->build()) {
        ENGINE_LOG_ERROR("window: the frame copy's program does not build");
        destroy();
        return false;
    }
    GL_CHECK(glGenBuffers(1, &m_vertexBuffer));
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer));
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, sizeof kCoverTriangle, kCoverTriangle, GL_STATIC_DRAW));
    GL_CHECK(glGenBuffers(1, &m_areaBuffer));
    GL_CHECK(glGenTextures(1, &m_texture));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, m_texture));
    // Nearest and clamped: an exact copy, and complete at any size under GLES2.
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, widthPixels, heightPixels, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, nullptr));
    GL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer));
    GL_CHECK(
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0));
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    engine::glStateCache().invalidate();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOG_ERROR("window: the off-screen frame is incomplete (0x%x)", status);
        destroy();
        return false;
    }
    // Recorded only once the frame buffer is complete; after a failure, destroy has left the size
    // at 0.
    m_width = widthPixels;
    m_height = heightPixels;
    return true;
}

void WindowFrame::resize(int widthPixels, int heightPixels) {
    // An unchanged size returns before glTexImage2D, which would throw the image's contents away.
    if (!isCreated() || (widthPixels == m_width && heightPixels == m_height)) return;
    // A zero or negative size keeps the old image: a frame buffer with an empty attachment is
    // incomplete, and present divides by the size.
    if (widthPixels <= 0 || heightPixels <= 0) return;
    GL_DRIVER_SCOPE;
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, m_texture));
    // The same texture name gets new storage, so it stays attached to the frame buffer, and
    // framebuffer() keeps its value for the renderer.
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, widthPixels, heightPixels, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, nullptr));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    engine::glStateCache().invalidate();
    m_width = widthPixels;
    m_height = heightPixels;
}

void WindowFrame::present(const std::vector<engine::PixelArea>* areas) {
    if (!isCreated()) return;
    GL_DRIVER_SCOPE;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    GL_CHECK(glViewport(0, 0, m_width, m_height));
    // Blending would mix the image with the window's old pixels, and a scissor left by the
    // renderer would cut the copy off.
    GL_CHECK(glDisable(GL_BLEND));
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
    GLsizei vertices = 3;
    if (areas) {
        // Each area as two triangles whose edges lie on pixel edges: they cover exactly the
        // pixels whose centres are inside, one draw for all of them.
        m_areaVertices.clear();
        // From pixels to clip space: at a width of 640, sx is 0.003125, so an area with x 160 and
        // width 320 runs from -0.5 to 0.5. y counts from the bottom, as in GL.
        const float sx = 2.0f / static_cast<float>(m_width);
        const float sy = 2.0f / static_cast<float>(m_height);
        for (const engine::PixelArea& a : *areas) {
            const GLfloat x0 = a.x * sx - 1, x1 = (a.x + a.width) * sx - 1;
            const GLfloat y0 = a.y * sy - 1, y1 = (a.y + a.height) * sy - 1;
            m_areaVertices.insert(m_areaVertices.end(),
                                  {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1});
        }
        // Two floats make a vertex: two areas give 24 floats, so 12 vertices.
        vertices = static_cast<GLsizei>(m_areaVertices.size() / 2);
        if (vertices == 0) return;
        GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_areaBuffer));
        GL_CHECK(glBufferData(GL_ARRAY_BUFFER,
                              static_cast<GLsizeiptr>(m_areaVertices.size() * sizeof(GLfloat)),
                              m_areaVertices.data(), GL_STREAM_DRAW));
    } else {
        GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer));
    }
    GL_CHECK(glUseProgram(m_copy->program()));
    GL_CHECK(glUniform1i(m_copy->textureLocation(), 0));
    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, m_texture));
    GL_CHECK(glEnableVertexAttribArray(engine::ShaderProgram::kPosition));
    // The copy's shader reads the position alone; arrays left enabled by the renderer could still
    // point into buffers too short for this draw.
    GL_CHECK(glDisableVertexAttribArray(engine::ShaderProgram::kTexCoord));
    GL_CHECK(glDisableVertexAttribArray(engine::ShaderProgram::kColor));
    // The null pointer means offset 0 in the buffer bound last, so one of the two glBindBuffer
    // calls above must come first.
    GL_CHECK(
        glVertexAttribPointer(engine::ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr));
    GL_CHECK(glDrawArrays(GL_TRIANGLES, 0, vertices));
    // The renderer sets its frame buffer, viewport and scissor each frame; the cache learns
    // the rest again, blending included.
    engine::glStateCache().invalidate();
}

void WindowFrame::markBuffer() {
    GL_DRIVER_SCOPE;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    GL_CHECK(glEnable(GL_SCISSOR_TEST));
    // glClear ignores the viewport but obeys the scissor, so just the bottom left pixel is
    // overwritten.
    GL_CHECK(glScissor(0, 0, 1, 1));
    GL_CHECK(glClearColor(kMarker[0] / 255.0f, kMarker[1] / 255.0f, kMarker[2] / 255.0f, 1.0f));
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
    engine::glStateCache().invalidate();
}

bool WindowFrame::isBufferKeptAfterSwap() {
    GL_DRIVER_SCOPE;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    // Starts at zero, so a read that fails does not match the marker and the answer is false,
    // which leads to full copies. Alpha is left out of the comparison because the window's buffer
    // may have none.
    std::uint8_t pixel[4] = {0, 0, 0, 0};
    GL_CHECK(glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel));
    engine::glStateCache().invalidate();
    return pixel[0] == kMarker[0] && pixel[1] == kMarker[1] && pixel[2] == kMarker[2];
}

std::vector<std::uint8_t> WindowFrame::readPixels() const {
    return engine::readFramebufferPixels(m_framebuffer, m_width, m_height);
}

void WindowFrame::destroy() {
    GL_DRIVER_SCOPE;
    // The names belong to the context: once it is gone its objects are gone too, and the names are
    // merely forgotten.
    if (engine::isGLContextAlive()) {
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_texture) glDeleteTextures(1, &m_texture);
        if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_areaBuffer) glDeleteBuffers(1, &m_areaBuffer);
    }
    m_copy.reset();
    engine::glStateCache().invalidate();
    // Zeroed names let destroy run again, as when a failed create is followed by the destructor,
    // and make isCreated answer false.
    m_framebuffer = m_texture = m_vertexBuffer = m_areaBuffer = 0;
    m_width = m_height = 0;
}

}  // namespace platform

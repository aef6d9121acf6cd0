#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GL.h"

namespace engine {
class ShaderProgram;
struct PixelArea;
}  // namespace engine

namespace platform {

/// The window's frame drawn off-screen first, into an RGBA image of 8 bits a channel (the
/// headless host's target), then copied pixel for pixel to the window before the swap.
///
/// A window's own buffer has the window system's format (24 bits without alpha under a virtual
/// display, blue first), for which a software GL driver rounds a few blended edges one level
/// apart from an RGBA image; drawing into the same format on every host makes a recorded
/// window session's screenshots the replay's, byte for byte. Needs the window's GL context
/// current for its whole life.
class WindowFrame {
public:
    WindowFrame();
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    /// Makes the image of `widthPixels` x `heightPixels` and the copy's program. False (logged)
    /// when GL refuses; the frame then stays unusable and framebuffer() is 0, the window's own.
    bool create(int widthPixels, int heightPixels);
    /// Deletes the GL objects (while the context is current); the destructor does it too.
    void destroy();
    /// Gives the image a new size (its contents are undefined until the next frame is drawn).
    void resize(int widthPixels, int heightPixels);
    /// Where the renderer draws: the image's frame buffer, or 0 when create failed.
    GLuint framebuffer() const { return m_framebuffer; }
    bool isCreated() const { return m_framebuffer != 0; }

    /// Copies the image to the window's buffer, covering all of it, or only the rectangles
    /// `areas` (pixels) when the buffer still holds the frame before; the engine's GL state
    /// cache is invalidated, since blending, program, texture and buffer bindings change.
    void present(const std::vector<engine::PixelArea>* areas = nullptr);
    /// Draws a marker pixel into the window's buffer (after present, before the swap), so that
    /// isBufferKeptAfterSwap can tell whether the swap left the buffer's pixels in it.
    void markBuffer();
    /// After the swap that followed markBuffer: true when the window's buffer still holds what
    /// was drawn into it before the swap (some window systems copy it out, others exchange or
    /// discard it), so a later frame may present only what changed. The next present must
    /// then cover the marker: it is drawn in full.
    bool isBufferKeptAfterSwap();
    /// The image's pixels, rows from the top, alpha forced opaque (as the headless host reads
    /// its own).
    std::vector<std::uint8_t> readPixels() const;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    std::unique_ptr<engine::ShaderProgram> m_copy;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_areaBuffer = 0;  // two triangles for each area of a partial present
    std::vector<GLfloat> m_areaVertices;
    int m_width = 0;
    int m_height = 0;
};

/// Sources of the frame copy's program.
const char* windowCopyVertexShader();
const char* windowCopyFragmentShader();

}  // namespace platform

/*
 * Copies a framebuffer's pixels to memory and hands them to flipRowsOpaque for row order and
 * alpha; a size that is not positive gives an empty vector without touching GL.
 */
#include "engine/render/ReadPixels.h"

#include "engine/render/Image.h"

namespace engine {

std::vector<std::uint8_t> readFramebufferPixels(GLuint framebuffer, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    GL_DRIVER_SCOPE;
    // Widening before the multiplication keeps a large size from overflowing int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    GL_CHECK(glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
    flipRowsOpaque(pixels.data(), width, height);
    return pixels;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/GL.h"

namespace engine {

/// The `width` x `height` pixels of `framebuffer` (0 for a window's back buffer) as RGBA bytes,
/// rows from the top, alpha forced opaque: what a screenshot shows. Binds `framebuffer`.
std::vector<std::uint8_t> readFramebufferPixels(GLuint framebuffer, int width, int height);

}  // namespace engine

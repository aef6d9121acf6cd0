#pragma once

#include "engine/render/GLStateCache.h"

namespace engine {

/// The process's GL state cache (there is one GL context at a time).
GLStateCache& glStateCache();
/// False between a context loss and the restore: GL names are then dead and must not be
/// deleted. Hosts set it.
bool isGLContextAlive();
void setGLContextAlive(bool alive);
/// True when the GL promises that a colour-only RGBA texture attachment makes a complete frame
/// buffer (WebGL does), so render textures need not ask: asking waits until the GPU has done
/// every earlier call, the first frame's uploads included. Hosts set it; false by default.
bool isFramebufferCompletenessAssured();
void setFramebufferCompletenessAssured(bool assured);
/// Counts the changes to what textures show that no single GL name tells: an off-screen image
/// drawn into. A screen kept from the last frame is drawn again in full when it moved.
unsigned textureContentVersion();
void noteTextureContentChanged();
/// The same for the texture of GL name `name`: it moves when its pixels are uploaded again, its
/// sampling changes or the name is deleted (GL may hand it to the next texture). A kept screen
/// draws again where it shows such a texture.
unsigned textureContentStamp(GLuint name);
void noteTextureContentChanged(GLuint name);

}  // namespace engine

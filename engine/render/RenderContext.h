#pragma once

#include "engine/render/GLStateCache.h"

namespace engine {

/// The process's GL state cache (there is one GL context at a time).
GLStateCache& glStateCache();
/// False between a context loss and the restore: GL names are then dead and must not be
/// deleted. Hosts set it.
bool isGLContextAlive();
void setGLContextAlive(bool alive);
/// Counts the changes to what a texture shows that its GL name does not reveal: a name deleted
/// (GL may hand it to the next texture), pixels uploaded again into a texture, its sampling
/// changed, an off-screen image drawn into. A screen kept from the last frame is drawn again in
/// full when it moved.
unsigned textureContentVersion();
void noteTextureContentChanged();

}  // namespace engine

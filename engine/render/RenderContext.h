#pragma once

#include "engine/render/GLStateCache.h"

namespace engine {

/// The process's GL state cache (there is one GL context at a time).
GLStateCache& glStateCache();
/// False between a context loss and the restore: GL names are then dead and must not be
/// deleted. Hosts set it.
bool isGLContextAlive();
void setGLContextAlive(bool alive);

}  // namespace engine

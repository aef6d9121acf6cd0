#pragma once

#include <string>

namespace engine {

/// Full path of a resource file name for the render and text code, or "" when it is missing
/// or the name is refused. Every image, atlas and font the renderer opens is found here.
std::string resolveResourcePath(const std::string& name);
/// Reads a resource found through resolveResourcePath; false when missing or unreadable.
bool readResource(const std::string& fullPath, std::string& bytes);

}  // namespace engine

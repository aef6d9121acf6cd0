/*
 * Turns resource names into full paths and loads their bytes through the FileUtils singleton; an
 * empty path fails before any read.
 */
#include "engine/render/ResourceLookup.h"

#include <utility>

#include "engine/io/FileUtils.h"

namespace engine {

std::string resolveResourcePath(const std::string& name) {
    return FileUtils::getInstance().fullPathForFilename(name);
}

bool readResource(const std::string& fullPath, std::string& bytes) {
    if (fullPath.empty()) return false;
    auto data = FileUtils::getInstance().readFile(fullPath);
    if (!data) return false;
    // Reached only on success, so a failed read leaves the caller's bytes untouched.
    bytes = std::move(*data);
    return true;
}

}  // namespace engine

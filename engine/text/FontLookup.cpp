/*
 * Finds a font file by trying resource names in order and taking the first that exists.
 * fontFileForName lists the candidates, from the given name to the bundled font, then turns to a
 * fixed system path and at last to an empty string. The bundled name is shared state read on each
 * lookup, so changing it affects later lookups only.
 */
#include "engine/text/FontLookup.h"

#include <sys/stat.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ResourceLookup.h"

namespace engine {

namespace {
std::string& bundledFont() {
    static std::string name = "fonts/default.ttf";
    return name;
}

// The last resort on a development machine; a shipped build always has the bundled font.
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool hasSuffix(const std::string& name) {
    for (const char* suffix : {".ttf", ".otf", ".ttc"}) {
        std::string s(suffix);
        // The name must be longer than the suffix, and case counts: "A.TTF" does not match.
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return true;
    }
    return false;
}

bool quietExists(const std::string& name) {
    // A font name is not a file name: unsafe ones simply do not match, unlogged.
    return FileUtils::isSafeRelativeName(name) && !resolveResourcePath(name).empty();
}
}  // namespace

void setBundledFontFile(const std::string& resourceName) { bundledFont() = resourceName; }

std::string fontFileForName(const std::string& fontName) {
    std::vector<std::string> candidates;
    if (!fontName.empty()) {
        if (hasSuffix(fontName)) {
            candidates.push_back(fontName);
            candidates.push_back("fonts/" + fontName);
        } else {
            // "title" tries three files under fonts/, while "title.ttf" is tried as given and then
            // under fonts/.
            for (const char* suffix : {".ttf", ".otf", ".ttc"})
                candidates.push_back("fonts/" + fontName + suffix);
        }
    }
    candidates.push_back(bundledFont());
    for (const std::string& candidate : candidates)
        if (quietExists(candidate)) return resolveResourcePath(candidate);
    struct stat info {};
    // An absolute path outside the resources, hence stat.
    if (::stat(kSystemFallback, &info) == 0) return kSystemFallback;
    ENGINE_LOG_ERROR("font: no font for \"%s\" and no bundled font \"%s\"", fontName.c_str(),
                     bundledFont().c_str());
    return "";
}

}  // namespace engine

#include "engine/render/AtlasFile.h"

#include <cstdlib>

#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/render/ResourceLookup.h"

namespace engine {

namespace {

bool number(const Dictionary& frame, const char* key, float& out, bool required) {
    const String* text = frame.stringForKey(key);
    if (!text) return !required;
    char* end = nullptr;
    out = std::strtof(text->getCString(), &end);
    return end != text->getCString();
}

}  // namespace

bool parseAtlas(const Dictionary& root, const std::string& where, const std::string& folder,
                AtlasFile& atlas) {
    auto* frames = root.valueForKey<Dictionary>("frames");
    auto* metadata = root.valueForKey<Dictionary>("metadata");
    if (!frames || !metadata) {
        ENGINE_LOG_ERROR("atlas: \"%s\": needs \"frames\" and \"metadata\" dictionaries",
                         where.c_str());
        return false;
    }
    const String* page = metadata->stringForKey("textureFileName");
    if (!page || page->length() == 0) {
        ENGINE_LOG_ERROR("atlas: \"%s\": metadata has no textureFileName", where.c_str());
        return false;
    }
    atlas.pageFile = folder + page->getString();
    const String* premultiplied = metadata->stringForKey("premultipliedAlpha");
    atlas.pageAlpha = premultiplied && premultiplied->boolValue() ? FileAlpha::Premultiplied
                                                                  : FileAlpha::Straight;
    atlas.frames.clear();
    for (const auto& entry : *frames) {
        auto* dict = dynamic_cast<Dictionary*>(entry.second.get());
        float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = -1, sh = -1;
        bool ok = dict && number(*dict, "x", x, true) && number(*dict, "y", y, true) &&
                  number(*dict, "w", w, true) && number(*dict, "h", h, true) &&
                  number(*dict, "offsetX", ox, false) && number(*dict, "offsetY", oy, false) &&
                  number(*dict, "sourceW", sw, false) && number(*dict, "sourceH", sh, false) &&
                  w > 0 && h > 0 && x >= 0 && y >= 0;
        if (!ok) {
            ENGINE_LOG_ERROR("atlas: \"%s\": frame \"%s\" is malformed", where.c_str(),
                             entry.first.c_str());
            return false;
        }
        AtlasFrame frame;
        frame.name = entry.first;
        const String* rotated = dict->stringForKey("rotated");
        frame.rotated = rotated && rotated->boolValue();
        frame.rect = Rect(x, y, w, h);
        frame.offset = Vec2(ox, oy);
        frame.sourceSize = Size(sw < 0 ? w : sw, sh < 0 ? h : sh);
        atlas.frames.push_back(frame);
    }
    return true;
}

bool readAtlasFile(const std::string& plistFile, AtlasFile& atlas) {
    std::string path = resolveResourcePath(plistFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("atlas: \"%s\" not found", plistFile.c_str());
        return false;
    }
    Dictionary* root = dictionaryWithContentsOfFile(path);
    if (!root) return false;
    std::size_t slash = plistFile.rfind('/');
    std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    return parseAtlas(*root, plistFile, folder, atlas);
}

}  // namespace engine

#include "engine/render/AtlasFile.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/render/ResourceLookup.h"
#include "engine/system/Threads.h"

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
    std::string line;
    if (parseAtlas(root, where, folder, atlas, line)) return true;
    ENGINE_LOG_ERROR("%s", line.c_str());
    return false;
}

bool parseAtlas(const Dictionary& root, const std::string& where, const std::string& folder,
                AtlasFile& atlas, std::string& line) {
    const std::string atlasName = "atlas: \"" + where + "\": ";
    auto* frames = root.valueForKey<Dictionary>("frames");
    auto* metadata = root.valueForKey<Dictionary>("metadata");
    if (!frames || !metadata) {
        line = atlasName + "needs \"frames\" and \"metadata\" dictionaries";
        return false;
    }
    const String* page = metadata->stringForKey("textureFileName");
    if (!page || page->length() == 0) {
        line = atlasName + "metadata has no textureFileName";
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
            line = atlasName + "frame \"" + entry.first + "\" is malformed";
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

namespace {

// "" or the folder of `plistFile` with its slash: page names are relative to their list.
std::string folderOf(const std::string& plistFile) {
    std::size_t slash = plistFile.rfind('/');
    return slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
}

std::string resolveAtlas(const std::string& plistFile) {
    std::string path = resolveResourcePath(plistFile);
    if (path.empty()) ENGINE_LOG_ERROR("atlas: \"%s\" not found", plistFile.c_str());
    return path;
}

}  // namespace

bool readAtlasFile(const std::string& plistFile, AtlasFile& atlas) {
    std::string path = resolveAtlas(plistFile);
    if (path.empty()) return false;
    Dictionary* root = dictionaryWithContentsOfFile(path);
    if (!root) return false;
    return parseAtlas(*root, plistFile, folderOf(plistFile), atlas);
}

void readAtlasFiles(const std::vector<std::string>& plistFiles, std::vector<AtlasFile>& atlases,
                    std::vector<bool>& ok) {
    const std::size_t count = plistFiles.size();
    atlases.assign(count, AtlasFile());
    ok.assign(count, false);
    // Files are found and read here, so that what the resource lookup caches and every fault
    // it logs stay on this thread.
    std::vector<std::string> paths(count);
    std::vector<std::optional<std::string>> texts(count);
    for (std::size_t i = 0; i < count; ++i) {
        paths[i] = resolveAtlas(plistFiles[i]);
        if (!paths[i].empty()) texts[i] = readPropertyListFile(paths[i]);
    }
    // Parsed by whichever thread is free; each builds and drops its objects in its own pool.
    std::vector<std::string> lines(count);
    std::vector<char> parsed(count, 0);  // not vector<bool>: threads write neighbouring entries
    std::atomic<std::size_t> next{0};
    auto parseSome = [&] {
        AutoreleasePool::push();
        for (std::size_t i = next++; i < count; i = next++) {
            if (!texts[i]) continue;
            Dictionary* root = parseDictionaryFile(*texts[i], paths[i], lines[i]);
            parsed[i] = root && parseAtlas(*root, plistFiles[i], folderOf(plistFiles[i]),
                                           atlases[i], lines[i]);
        }
        AutoreleasePool::pop();
    };
    const std::size_t threads = std::min<std::size_t>({count, helperCores(), 4});
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(parseSome);
    parseSome();
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < count; ++i) {
        ok[i] = parsed[i] != 0;
        if (!lines[i].empty()) ENGINE_LOG_ERROR("%s", lines[i].c_str());
    }
}

}  // namespace engine

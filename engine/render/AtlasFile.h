#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Dictionary;

/// One frame of an atlas property list (see docs/atlas-format.md).
struct AtlasFrame {
    std::string name;
    Rect rect;  // page pixels, origin top left; size as shown
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

/// A parsed atlas property list.
struct AtlasFile {
    /// The page image as a resource name (relative to the plist's folder).
    std::string pageFile;
    /// The page's colours are multiplied by alpha already (metadata "premultipliedAlpha").
    FileAlpha pageAlpha = FileAlpha::Straight;
    std::vector<AtlasFrame> frames;
};

/// Reads the atlas `plistFile` (a resource name). Returns false and logs one line naming the
/// file and what was wrong when it is missing or malformed.
[[nodiscard]] bool readAtlasFile(const std::string& plistFile, AtlasFile& atlas);
/// Reads each atlas of `plistFiles` as readAtlasFile does, their lists parsed on up to four
/// threads; every fault is logged on the calling thread, in the order of the files. One entry of
/// `atlases` per file, and `ok[i]` false where file `i` failed (its atlas then left empty).
void readAtlasFiles(const std::vector<std::string>& plistFiles, std::vector<AtlasFile>& atlases,
                    std::vector<bool>& ok);
/// Reads an atlas from its root dictionary; `where` names it in errors, `folder` ("" or
/// ending in '/') is put before the page name.
bool parseAtlas(const Dictionary& root, const std::string& where, const std::string& folder,
                AtlasFile& atlas);
/// The same, logging nothing: false with `line` set to the line it would log. Any thread.
bool parseAtlas(const Dictionary& root, const std::string& where, const std::string& folder,
                AtlasFile& atlas, std::string& line);

/// A page index in its compact form, made at bake time beside the index property list
/// (tools/art/compact_index.py): the formats the index names and the atlas of each page list,
/// in the index's order.
struct CompactPageIndex {
    std::vector<std::pair<std::string, std::string>> formats;  // file, format name
    std::vector<AtlasFile> atlases;
};
/// A 64-bit hash of `bytes` (FNV-1a over eight-byte words): how a compact index records the
/// files it was made from.
std::uint64_t compactIndexHash(std::string_view bytes);
/// Reads the compact index `compactFile` (a resource name). False when it is missing (`why`
/// left empty), malformed (`why` names the line) or a file it was made from is missing or has
/// changed since (`why` names it): the property lists, which stay the truth, are then read.
bool readCompactPageIndex(const std::string& compactFile, CompactPageIndex& index,
                          std::string& why);

}  // namespace engine

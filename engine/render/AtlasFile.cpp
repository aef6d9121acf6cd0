/*
 * Builds AtlasFile records by two routes: from property lists, singly or in a batch, and from a
 * compact index that holds many atlases in one text file. In the list route a name is resolved to
 * a path, the file becomes a Dictionary, and parseAtlas copies the page and its frames out. The
 * batch does its lookups, reads and logging on the calling thread and shares just the parsing
 * among threads. The compact route first checks the file's closing hash, then goes line by line,
 * and gives up as soon as a recorded source no longer matches. It logs nothing and hands the
 * reason back in `why`, so the caller can turn to the lists.
 */
#include "engine/render/AtlasFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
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

// Returns whether parsing may go on, not whether a value was found: an absent optional key gives
// true and leaves `out` at the default the caller put there. A key that is present must at least
// begin with a number, optional or not.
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
    // The line is built by the overload that logs nothing and is logged here, so worker threads
    // can share the same parser and leave logging to their caller.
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
    // The caller may pass an atlas that was filled before; without this its old frames would stay
    // in front of the new ones.
    atlas.frames.clear();
    for (const auto& entry : *frames) {
        auto* dict = dynamic_cast<Dictionary*>(entry.second.get());
        // The source size starts at -1 to mark it as not given, while a missing offset simply
        // stays 0.
        float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = -1, sh = -1;
        // The null check has to come first, since an entry that is not a dictionary makes `dict`
        // null and the calls after it dereference it. The ranges are tested last, once all four
        // required numbers have been read.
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
        // A frame without a source size counts as untrimmed: w 30 and h 20 with neither key give a
        // source size of 30 by 20. Width and height fall back separately.
        frame.sourceSize = Size(sw < 0 ? w : sw, sh < 0 ? h : sh);
        atlas.frames.push_back(frame);
    }
    return true;
}

namespace {

// "" or the folder of `plistFile` with its slash: page names are relative to their list.
std::string folderOf(const std::string& plistFile) {
    // "ui/icons.plist" gives "ui/", so a page "icons.png" becomes "ui/icons.png"; "icons.plist"
    // gives "" and the page name stays as it is.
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
    // Every result gets its slot before a thread starts. The vectors are not resized after that,
    // so threads can fill different elements without a lock.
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
    // Hands out the file indices: the atomic increment gives each index to one thread, so a slow
    // file holds up just the thread that took it.
    std::atomic<std::size_t> next{0};
    auto parseSome = [&] {
        // The parsed dictionary must stay alive until parseAtlas is done with it, so the pool is
        // popped after the loop. The atlases keep their own string copies and outlast it.
        AutoreleasePool::push();
        for (std::size_t i = next++; i < count; i = next++) {
            if (!texts[i]) continue;
            Dictionary* root = parseDictionaryFile(*texts[i], paths[i], lines[i]);
            parsed[i] = root && parseAtlas(*root, plistFiles[i], folderOf(plistFiles[i]),
                                           atlases[i], lines[i]);
        }
        AutoreleasePool::pop();
    };
    // The calling thread is one of these, which is why the loop below starts at 1: three files
    // with four or more cores make two helpers. With no files there are no helpers, and parseSome
    // finds nothing to do.
    const std::size_t threads = std::min<std::size_t>({count, helperCores(), 4});
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(parseSome);
    parseSome();
    // The results may be read only after every helper has finished. The loop below then logs in
    // file order, whichever thread ended first.
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < count; ++i) {
        ok[i] = parsed[i] != 0;
        if (!lines[i].empty()) ENGINE_LOG_ERROR("%s", lines[i].c_str());
    }
}

// Compact indexes store the results of this function, so a change to any step here makes existing
// index files fail their checks. Twelve bytes are hashed as one word and four single bytes.
std::uint64_t compactIndexHash(std::string_view bytes) {
    // Eight bytes a step (little-endian words, then the bytes left): the start hashes every
    // list it stands for.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t words = bytes.size() / 8;
    for (std::size_t i = 0; i < words; ++i, data += 8) {
        std::uint64_t word = 0;
        // Going from the highest byte down leaves data[0] in the lowest bits, so the word is the
        // same whatever the machine's byte order.
        for (int k = 7; k >= 0; --k) word = (word << 8) | data[k];
        hash = (hash ^ word) * kPrime;
        // A multiplication carries differences only upwards; folding the high half back lets them
        // reach the low bits too.
        hash ^= hash >> 32;
    }
    for (std::size_t i = words * 8; i < bytes.size(); ++i, ++data) {
        hash = (hash ^ *data) * kPrime;
        hash ^= hash >> 32;
    }
    return hash;
}

namespace {

constexpr std::string_view kCompactHeader = "compact page index 1";

// The tab-separated fields of one line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Empty fields are kept, and there is at least one field even for an empty line, so callers
    // can read the first without a check.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// A number filling the whole field. Fields are views into the file's text, each followed by a
// tab or a line end, so strtof stops at the field's end.
bool numberField(std::string_view field, float& out) {
    // strtof skips leading white space, tabs included, so on an empty field it would run on into
    // the next one.
    if (field.empty()) return false;
    char* end = nullptr;
    out = std::strtof(field.data(), &end);
    return end == field.data() + field.size() && std::isfinite(out);
}

bool unsignedField(std::string_view field, std::uint64_t& out, int base) {
    if (field.empty()) return false;
    // The copy outlives `end`, which points into it.
    const std::string text(field);
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, base);
    // strtoull accepts a minus sign and wraps the value round, so "-1" would otherwise pass as the
    // largest number.
    return *end == '\0' && field.front() != '-';
}

// Whether resource `file` is still the `bytes` long file hashing to `hash`.
bool sourceUnchanged(const std::string& file, std::uint64_t bytes, std::uint64_t hash) {
    std::string text;
    // The size is compared first, which spares hashing a file whose length already differs.
    return readResource(resolveResourcePath(file), text) && text.size() == bytes &&
           compactIndexHash(text) == hash;
}

}  // namespace

bool readCompactPageIndex(const std::string& compactFile, CompactPageIndex& index,
                          std::string& why) {
    // Cleared before anything can fail: a false return with `why` still empty is how the caller
    // tells a missing index from a bad one.
    why.clear();
    index = CompactPageIndex();
    std::string text;
    if (!readResource(resolveResourcePath(compactFile), text)) return false;
    const std::string where = "page index \"" + compactFile + "\"";
    std::size_t lineNumber = 0;
    // Empties the index as well, so the caller never gets the entries read before the bad line.
    auto malformed = [&](const char* what) {
        why = where + ": line " + std::to_string(lineNumber) + " " + what;
        index = CompactPageIndex();
        return false;
    };
    // The last line is "end" and the hash of all before it: a file cut or changed by hand is
    // not read for what it seems to say.
    const std::size_t endLine = text.rfind("\nend\t");
    std::uint64_t ownHash = 0;
    // The order matters: the first two tests ensure that the text holds the 5-byte marker and a
    // final newline, so the length below cannot wrap. In a 100-byte text with the marker at 78,
    // the digits start at 83 and run for 100 - 78 - 6 = 16 bytes. The hash covers everything up to
    // and including the newline that starts the marker.
    if (endLine == std::string::npos || text.back() != '\n' ||
        !unsignedField(std::string_view(text).substr(endLine + 5, text.size() - endLine - 6),
                       ownHash, 16) ||
        compactIndexHash(std::string_view(text).substr(0, endLine + 1)) != ownHash) {
        why = where + " is damaged (its closing hash does not match)";
        return false;
    }
    std::string_view rest = std::string_view(text).substr(0, endLine + 1);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return malformed("is cut short");
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (++lineNumber == 1) {
            if (line != kCompactHeader) return malformed("is not this game's page index header");
            continue;
        }
        std::vector<std::string_view> f = fieldsOf(line);
        if (f[0] == "source") {
            std::uint64_t bytes = 0, hash = 0;
            if (f.size() != 4 || f[1].empty() || !unsignedField(f[2], bytes, 10) ||
                f[3].size() != 16 || !unsignedField(f[3], hash, 16))
                return malformed("is not a well-formed \"source\" line");
            // Each source is read and hashed in full on every load. A single mismatch rejects the
            // whole index, not just the atlases that came from that source.
            if (!sourceUnchanged(std::string(f[1]), bytes, hash)) {
                why = where + " was made from \"" + std::string(f[1]) +
                      "\", which is missing or has changed since";
                index = CompactPageIndex();
                return false;
            }
        } else if (f[0] == "format") {
            if (f.size() != 3 || f[1].empty() || f[2].empty())
                return malformed("is not a well-formed \"format\" line");
            index.formats.emplace_back(f[1], f[2]);
        } else if (f[0] == "atlas") {
            if (f.size() != 4 || f[1].empty() || f[2].empty() || (f[3] != "0" && f[3] != "1"))
                return malformed("is not a well-formed \"atlas\" line");
            AtlasFile& atlas = index.atlases.emplace_back();
            // The fields are views into `text`, which ends with this function, so the names are
            // copied into strings.
            atlas.pageFile = f[2];
            atlas.pageAlpha = f[3] == "1" ? FileAlpha::Premultiplied : FileAlpha::Straight;
        } else if (f[0] == "frame") {
            float v[10] = {};
            // A frame belongs to the last "atlas" line above it, so one that comes before any
            // atlas is refused. The eleven fields are the kind, the name and nine numbers, with
            // field i going to v[i - 2]: field 2 is x in v[0], field 10 the source height in v[8].
            bool ok = f.size() == 11 && !f[1].empty() && !index.atlases.empty();
            for (std::size_t i = 2; ok && i < 11; ++i) ok = numberField(f[i], v[i - 2]);
            // As a page list's frame must be: x y w h, rotated, offset, source size.
            ok = ok && v[2] > 0 && v[3] > 0 && v[0] >= 0 && v[1] >= 0 && (v[4] == 0 || v[4] == 1);
            if (!ok) return malformed("is not a well-formed \"frame\" line");
            AtlasFrame& frame = index.atlases.back().frames.emplace_back();
            frame.name = f[1];
            frame.rect = Rect(v[0], v[1], v[2], v[3]);
            frame.rotated = v[4] == 1;
            frame.offset = Vec2(v[5], v[6]);
            frame.sourceSize = Size(v[7], v[8]);
        } else {
            return malformed("is of no known kind");
        }
    }
    return true;
}

}  // namespace engine

/*
 * Turns the text of a .fnt file into tables of glyphs, kernings and pages, and attaches a texture
 * to each page. forFile resolves the name and looks in a shared cache; on a miss it reads the
 * file, lets parse fill a fresh object and then loads the pages. The object enters the cache only
 * when all of that has worked, so a font that failed is tried again on the next call. parse goes
 * line by line through splitLine and number, and leaves checks that span lines until the end. The
 * cache owns the fonts; callers get plain pointers.
 */
#include "engine/text/BMFontConfiguration.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/render/ResourceLookup.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

using Fields = std::map<std::string, std::string>;

// "tag key=value key="quoted value" ..." -> tag and fields.
bool splitLine(const std::string& line, std::string& tag, Fields& fields) {
    // One index moves through the line once, and tag, keys and values are cut out between `start`
    // and it. A blank line gives an empty tag and succeeds, so parse passes over it.
    std::size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    tag = line.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= n) return true;
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ') ++i;
        // A word that meets a space or the line's end before '=' makes the line malformed, even
        // under a tag parse has no use for, because splitting comes before the tag is looked at.
        if (i >= n || line[i] != '=') return false;
        std::string key = line.substr(start, i - start);
        ++i;
        std::string value;
        // Quotes let a value hold spaces: in file="my page.png" the value is the text between
        // them, and `i` lands just past the closing quote.
        if (i < n && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        // A key given twice on one line keeps its last value.
        fields[key] = value;
    }
}

// Succeeds only when the whole value is a number: "12" passes, "12px" stops at 'p' and fails. A
// missing or empty value leaves `out` as it was, but "12px" has already stored 12 in it.
bool number(const Fields& fields, const char* key, float& out) {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.empty()) return false;
    char* end = nullptr;
    out = std::strtof(it->second.c_str(), &end);
    return *end == '\0';
}

// Created on first use and keyed by resolved path. Each font has its own allocation, so pointers
// already handed out stay valid while others are added.
std::unordered_map<std::string, std::unique_ptr<BMFontConfiguration>>& cache() {
    static std::unordered_map<std::string, std::unique_ptr<BMFontConfiguration>> fonts;
    return fonts;
}

}  // namespace

// Fills the members as it reads and clears nothing first, so it needs a fresh object, and after a
// false return that object holds part of a font and must be dropped.
bool BMFontConfiguration::parse(const std::string& text, const std::string& where) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool haveCommon = false;
    // The counts the file announces: a file cut at a line's end still parses, but holds fewer.
    float announcedChars = -1;
    // -1 means the file had no such line; the count is then not compared.
    float announcedKernings = -1;
    std::size_t charLines = 0;
    std::size_t kerningLines = 0;
    auto fail = [&](const char* what) {
        ENGINE_LOG_ERROR("bitmap font: \"%s\" line %d: %s", where.c_str(), lineNumber, what);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string tag;
        Fields fields;
        if (!splitLine(line, tag, fields)) return fail("malformed line");
        if (tag == "common") {
            if (!number(fields, "lineHeight", lineHeight) || lineHeight <= 0)
                return fail("bad lineHeight");
            if (!number(fields, "base", base)) base = lineHeight;
            haveCommon = true;
        } else if (tag == "page") {
            float id = 0;
            auto file = fields.find("file");
            // The range test comes before the cast and the resize, so a stray id cannot grow the
            // list beyond 65 entries.
            if (!number(fields, "id", id) || id < 0 || id > 64 || file == fields.end() ||
                file->second.empty())
                return fail("bad page");
            auto index = static_cast<std::size_t>(id);
            // Pages may come in any order: id 2 first makes three entries and leaves 0 and 1 empty
            // until their own lines arrive.
            if (pageFiles.size() <= index) pageFiles.resize(index + 1);
            pageFiles[index] = file->second;
        } else if (tag == "chars") {
            if (!number(fields, "count", announcedChars) || announcedChars < 0)
                return fail("bad chars count");
        } else if (tag == "kernings") {
            if (!number(fields, "count", announcedKernings) || announcedKernings < 0)
                return fail("bad kernings count");
        } else if (tag == "char") {
            // Lines are counted instead of map entries, since two lines with the same id share one
            // entry.
            ++charLines;
            float id, x, y, w, h, xo, yo, adv, page = 0;
            if (!number(fields, "id", id) || !number(fields, "x", x) || !number(fields, "y", y) ||
                !number(fields, "width", w) || !number(fields, "height", h) ||
                !number(fields, "xoffset", xo) || !number(fields, "yoffset", yo) ||
                !number(fields, "xadvance", adv) || id < 0 || w < 0 || h < 0)
                return fail("bad char");
            // Without a page field the glyph is on page 0. Whether the page exists is checked
            // after the loop, as its line may come later.
            if (fields.count("page") && !number(fields, "page", page)) return fail("bad char");
            BMFontGlyph glyph;
            glyph.rect = Rect(x, y, w, h);
            glyph.xOffset = xo;
            glyph.yOffset = yo;
            glyph.xAdvance = adv;
            glyph.page = static_cast<int>(page);
            glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            ++kerningLines;
            float first, second, amount;
            if (!number(fields, "first", first) || !number(fields, "second", second) ||
                !number(fields, "amount", amount))
                return fail("bad kerning");
            kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
        }
    }
    lineNumber = 0;
    if (!haveCommon) return fail("no common line");
    if ((announcedChars >= 0 && static_cast<std::size_t>(announcedChars) != charLines) ||
        (announcedKernings >= 0 && static_cast<std::size_t>(announcedKernings) != kerningLines))
        return fail("holds fewer or more chars or kernings than it announces (cut short?)");
    if (pageFiles.empty()) return fail("no page");
    // LabelBMFont indexes `pages` with glyph.page unchecked and relies on this test. The
    // empty-name test catches gaps left by the resize above.
    for (const auto& entry : glyphs)
        if (entry.second.page < 0 ||
            static_cast<std::size_t>(entry.second.page) >= pageFiles.size() ||
            pageFiles[static_cast<std::size_t>(entry.second.page)].empty())
            return fail("a char names a page that is not declared");
    return true;
}

const BMFontConfiguration* BMFontConfiguration::forFile(const std::string& fntFile) {
    // Keyed by the file the name resolves to: one name may mean another file under other
    // search paths.
    const std::string path = resolveResourcePath(fntFile);
    auto found = cache().find(path);
    if (found != cache().end()) return found->second.get();
    std::string text;
    if (!readResource(path, text)) {
        ENGINE_LOG_ERROR("bitmap font: \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    auto font = std::make_unique<BMFontConfiguration>();
    if (!font->parse(text, fntFile)) return nullptr;
    std::size_t slash = fntFile.rfind('/');
    // "fonts/a.fnt" gives "fonts/", a name without a slash gives "".
    std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    TextureCache* textures = TextureCache::getInstance();
    for (const std::string& pageFile : font->pageFiles) {
        Page page;
        std::string name = folder + pageFile;
        SpriteFrame* region = textures->regionForImage(name);
        if (region && !region->isRotated()) {
            // Glyph rects are in the untrimmed page image; the region may be trimmed.
            const Rect& r = region->getRect();
            Size original = region->getOriginalSize();
            // Example: a 256x256 page trimmed to 200x240 at (10, 20) with offset (4, -2) has left
            // = 28 + 4 = 32 and top = 8 + 2 = 10, so the origin is (-22, 10) and a glyph at x 40
            // of the page is read at x 18 of the texture. The origin may thus be negative.
            float left = (original.width - r.size.width) / 2 + region->getOffset().x;
            float top = (original.height - r.size.height) / 2 - region->getOffset().y;
            page.texture = region->getTexture();
            page.origin = Vec2(r.origin.x - left, r.origin.y - top);
        } else {
            // A rotated region lands here too, because Page can express a shift but no rotation.
            page.texture = textures->addImage(name);
        }
        if (!page.texture) {
            ENGINE_LOG_ERROR("bitmap font: \"%s\": page \"%s\" is missing", fntFile.c_str(),
                             name.c_str());
            return nullptr;
        }
        font->pages.push_back(page);
    }
    // Taken before the move below empties `font`.
    const BMFontConfiguration* result = font.get();
    cache()[path] = std::move(font);
    return result;
}

// Ends the life of every pointer forFile has returned, including the one a LabelBMFont keeps.
void BMFontConfiguration::purgeCache() { cache().clear(); }

}  // namespace engine

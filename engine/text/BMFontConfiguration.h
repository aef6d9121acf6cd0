#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// One glyph of a bitmap font, in the pixels of its page (origin top left).
struct BMFontGlyph {
    Rect rect;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

/// A bitmap font read from an AngelCode BMFont text `.fnt` file, with its page textures.
class BMFontConfiguration {
public:
    /// The font of `fntFile` (a resource name), read once per file it resolves to and cached;
    /// nullptr (logged with the file and line) when missing or malformed, or when a page
    /// image is missing.
    static const BMFontConfiguration* forFile(const std::string& fntFile);
    /// Forgets cached fonts (their textures go with them).
    static void purgeCache();
    /// Parses .fnt text; `where` names it in errors. Page textures are not loaded.
    bool parse(const std::string& text, const std::string& where);

    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pageFiles;  // resource names, relative to the .fnt's folder
    std::map<char32_t, BMFontGlyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, float> kernings;

    /// Page texture and where the page sits inside it (a page may be a region of a shared
    /// atlas page).
    struct Page {
        Ref<Texture2D> texture;
        Vec2 origin;
    };
    std::vector<Page> pages;
};

}  // namespace engine

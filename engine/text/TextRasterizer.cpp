/*
 * Turns a UTF-8 string into a white RGBA bitmap with FreeType. The font file is read and its
 * tables checked once per thread, then its face is kept in that thread's library for later calls.
 * A call decodes the text, lays it out and measures its ink, repeating this at smaller sizes while
 * a box would cut the ink, and then draws the glyphs into a coverage buffer that is expanded to
 * RGBA. Measuring and drawing use the same advances and the same top offset, so a change to one
 * must be made to the other.
 */
#include "engine/text/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/RegularFile.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    // The bytes are widened to unsigned 32 bits first, because shifting a promoted int by 24 could
    // run into its sign bit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Checks that the table directory of the font at `offset` lies inside the file; a font cut
// short otherwise opens fine and fails glyph by glyph later, without a word.
bool checkFontTables(const std::string& data, std::size_t offset, std::string* problem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The offset is tested before the subtraction, which would otherwise wrap around for an offset
    // past the end.
    if (offset > data.size() || data.size() - offset < 12) {
        *problem = "it is cut short before its table directory";
        return false;
    }
    std::uint32_t version = bigEndian32(bytes + offset);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ &&
        version != 0x74727565u /* true */) {
        *problem = "it is not a TrueType or OpenType font";
        return false;
    }
    std::size_t tables = std::size_t{bytes[offset + 4]} << 8 | bytes[offset + 5];
    // The directory is a 12-byte header followed by 16 bytes per table, so 10 tables need 172
    // bytes from the offset.
    if (data.size() - offset - 12 < tables * 16) {
        *problem = "it is cut short inside its table directory";
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* record = bytes + offset + 12 + i * 16;
        // Start and length are 32-bit values from the file; adding them in 64 bits keeps a huge
        // pair from wrapping to a small sum that would pass.
        std::uint64_t start = bigEndian32(record + 8);
        std::uint64_t length = bigEndian32(record + 12);
        if (start + length > data.size()) {
            *problem = "it is cut short: table \"" +
                       std::string(reinterpret_cast<const char*>(record), 4) + "\" ends at byte " +
                       std::to_string(start + length) + " of " + std::to_string(data.size());
            return false;
        }
    }
    return true;
}

bool checkFontFile(const std::string& data, std::string* problem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // A collection holds its font count at byte 8 and one 4-byte offset per font from byte 12.
    // Every font in it is checked, although face() opens the one at index 0.
    if (data.size() >= 12 && data.compare(0, 4, "ttcf") == 0) {
        std::size_t fonts = bigEndian32(bytes + 8);
        if ((data.size() - 12) / 4 < fonts) {
            *problem = "it is cut short inside its collection header";
            return false;
        }
        for (std::size_t i = 0; i < fonts; ++i) {
            if (!checkFontTables(data, bigEndian32(bytes + 12 + i * 4), problem)) return false;
        }
        // The comma expression stores the message and then yields false.
        return fonts > 0 || (*problem = "its collection holds no font", false);
    }
    return checkFontTables(data, 0, problem);
}

// Largest font file that is read: the bundled one is a few hundred kilobytes, complete CJK
// fonts a few tens of megabytes.
constexpr std::size_t kFontMaxFileBytes = 64u * 1024u * 1024u;

struct FontLibrary {
    FT_Library library = nullptr;
    // Faces by path; a null face is a file that failed, reported once. The bytes a face
    // reads from stay alive beside it.
    std::map<std::string, FT_Face> faces;
    std::map<std::string, std::string> files;
    FontLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FontLibrary() {
        // Faces go before the library that made them. The file bytes they read from are a member,
        // so they are destroyed after this body has run.
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }
    // The face of `path`, or null with the reason in `problem` the first time it fails.
    FT_Face face(const std::string& path, std::string* problem) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        // The entry is made before the file is tried, so a failure leaves a null face behind and
        // later calls return it above without reading the file or setting `problem` again. The
        // reference stays valid because map entries do not move.
        FT_Face& face = faces[path];
        std::string& data = files[path];
        std::string why;
        if (readRegularFile(path, kFontMaxFileBytes, &data, &why) != FileReadStatus::Ok) {
            *problem = "font: cannot read \"" + path + "\": " + why;
        } else if (!checkFontFile(data, &why)) {
            *problem = "font: \"" + path + "\" is damaged: " + why;
        } else if (!library ||
                   FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                      static_cast<FT_Long>(data.size()), 0, &face) != 0) {
            *problem = "font: cannot open \"" + path + "\"";
            face = nullptr;
        }
        // FreeType reads a memory face straight from the caller's buffer, so the bytes of an open
        // face must stay; those of a failed file serve nothing.
        if (!face) files.erase(path);
        return face;
    }
};

// FreeType's faces are not shared between threads: each thread that rasterises has its own.
// Each is made on the heap and listed here while its thread lives: the sanitized builds' leak
// checker does not look into thread-local storage and would find every face leaked at exit.
std::mutex g_threadLibrariesMutex;
std::vector<FontLibrary*> g_threadLibraries;

// Ties one FontLibrary to the life of a thread: listed when the thread first needs it, unlisted
// and deleted when the thread ends. The list is shared between threads, hence the lock on both
// sides. A copy would delete the library twice, so copying is disabled.
struct ThreadFontLibrary {
    FontLibrary* library = new FontLibrary();
    ThreadFontLibrary() {
        std::lock_guard<std::mutex> lock(g_threadLibrariesMutex);
        g_threadLibraries.push_back(library);
    }
    ~ThreadFontLibrary() {
        {
            std::lock_guard<std::mutex> lock(g_threadLibrariesMutex);
            g_threadLibraries.erase(
                std::find(g_threadLibraries.begin(), g_threadLibraries.end(), library));
        }
        delete library;
    }
    ThreadFontLibrary(const ThreadFontLibrary&) = delete;
    ThreadFontLibrary& operator=(const ThreadFontLibrary&) = delete;
};

FontLibrary& fonts() {
    thread_local ThreadFontLibrary mine;
    return *mine.library;
}

struct Line {
    std::u32string text;
    int width = 0;
};

int advanceOf(FT_Face face, char32_t c) {
    // A character that cannot be loaded counts as zero wide, which matches the drawing loop, where
    // it is skipped without moving x.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0;
    // FreeType gives advances in 1/64 pixel: 640 becomes 10 pixels.
    return static_cast<int>(face->glyph->advance.x >> 6);
}

// The rows the lines' ink covers, from the top of the first line's box: [top, bottom).
std::pair<int, int> inkRows(FT_Face face, const std::vector<Line>& lines, int ascender,
                            int lineHeight) {
    int top = 0, bottom = 0;
    bool any = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const int baseline = static_cast<int>(l) * lineHeight + ascender;
        for (char32_t c : lines[l].text) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            // Glyphs without ink, such as a space, must not stretch the range.
            if (m.height == 0) continue;
            const int glyphTop = baseline - static_cast<int>(m.horiBearingY >> 6);
            // The height is rounded up so that a partly covered row counts: 650/64 pixels, a
            // little over 10, becomes 11 rows.
            const int glyphBottom = glyphTop + static_cast<int>((m.height + 63) >> 6);
            top = any ? std::min(top, glyphTop) : glyphTop;
            bottom = any ? std::max(bottom, glyphBottom) : glyphBottom;
            any = true;
        }
    }
    // Text without any ink yields {0, 0}, an ink height of zero.
    return {top, bottom};
}

// The result is negative when the text is taller than the box: a 30-pixel text centred in 20
// pixels starts at -5. That is allowed, since the ink may still lie inside.
int alignedTop(VerticalTextAlignment vertical, int boxHeight, int textHeight) {
    if (vertical == VerticalTextAlignment::Center) return (boxHeight - textHeight) / 2;
    if (vertical == VerticalTextAlignment::Bottom) return boxHeight - textHeight;
    return 0;
}

// Splits at '\n' and, with a width limit, wraps at the last space that fits, or between
// characters when a run has no space (Chinese text has none).
std::vector<Line> layout(FT_Face face, const std::u32string& text, int maxWidth) {
    // There is one line from the start, so empty text still gets the height of a line.
    std::vector<Line> lines(1);
    int lastSpace = -1;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.emplace_back();
            lastSpace = -1;
            continue;
        }
        Line& line = lines.back();
        int advance = advanceOf(face, c);
        // A character wider than the limit is still placed when its line is empty; otherwise an
        // empty line would be put before it.
        if (maxWidth > 0 && line.width + advance > maxWidth && !line.text.empty()) {
            Line next;
            // Moves the unfinished word to the next line and drops the space before it. With
            // 10-pixel characters and a limit of 40, "ab cd" overflows at 'd': the line is cut
            // back to "ab" and "c" moves down, where 'd' joins it.
            if (c != U' ' && lastSpace >= 0) {
                next.text = line.text.substr(static_cast<std::size_t>(lastSpace) + 1);
                line.text.resize(static_cast<std::size_t>(lastSpace));
            }
            // A space that overflows is dropped, as the line break takes its place.
            if (c != U' ') next.text.push_back(c);
            // Both widths are measured again because characters may have moved between the lines.
            line.width = 0;
            for (char32_t k : line.text) line.width += advanceOf(face, k);
            for (char32_t k : next.text) next.width += advanceOf(face, k);
            lines.push_back(next);
            // The index belonged to the finished line, and the part carried over holds no space.
            lastSpace = -1;
            continue;
        }
        if (c == U' ') lastSpace = static_cast<int>(line.text.size());
        line.text.push_back(c);
        line.width += advance;
    }
    return lines;
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            // The lead byte's high bits tell how many continuation bytes follow, and each of those
            // adds six bits: E4 B8 AD gives 4, 38 and 2D (hex), which combine to U+4E2D.
            if ((c >> 5) == 6) {
                extra = 1, cp = c & 0x1F;
            } else if ((c >> 4) == 14) {
                extra = 2, cp = c & 0x0F;
            } else if ((c >> 3) == 30) {
                extra = 3, cp = c & 0x07;
            } else {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        bool ok = true;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so a valid character after a broken sequence
            // survives: E4 41 decodes to U+FFFD and then 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool rasterizeText(const std::string& text, const std::string& fontPath, float fontSize,
                   Size dimensions, TextAlignment horizontal, VerticalTextAlignment vertical,
                   TextBitmap& bitmap) {
    std::string problem;
    const bool ok = rasterizeTextQuietly(text, fontPath, fontSize, dimensions, horizontal, vertical,
                                         bitmap, &problem);
    // A file that failed before on this thread leaves `problem` empty, so the call returns false
    // without logging again.
    if (!problem.empty()) ENGINE_LOG_ERROR("%s", problem.c_str());
    return ok;
}

bool rasterizeTextQuietly(const std::string& text, const std::string& fontPath, float fontSize,
                          Size dimensions, TextAlignment horizontal, VerticalTextAlignment vertical,
                          TextBitmap& bitmap, std::string* problem) {
    FT_Face face = fontPath.empty() ? nullptr : fonts().face(fontPath, problem);
    // On failure the bitmap is left untouched. An empty path ends here too, with no reason given.
    if (!face) return false;
    const int boxWidth = static_cast<int>(std::ceil(dimensions.width));
    const int boxHeight = static_cast<int>(std::ceil(dimensions.height));
    const std::u32string codes = decodeUtf8(text);

    // In a box, a text whose ink the box would cut is drawn smaller, one pixel at a time.
    auto pixels = static_cast<FT_UInt>(std::max(1.0f, std::round(fontSize)));
    std::vector<Line> lines;
    int ascender = 0, lineHeight = 0, textWidth = 0, textHeight = 0;
    std::pair<int, int> ink;
    // Each pass lays the text out afresh, because a smaller size changes the advances and with
    // them the line breaks.
    for (;; --pixels) {
        // The face is shared by all calls on this thread and keeps its last size, so the size must
        // be set before measuring.
        FT_Set_Pixel_Sizes(face, 0, pixels);
        ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        lineHeight = static_cast<int>(face->size->metrics.height >> 6);
        lines = layout(face, codes, boxWidth);
        textWidth = 0;
        for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
        textHeight = static_cast<int>(lines.size()) * lineHeight;
        ink = inkRows(face, lines, ascender, lineHeight);
        const int top = alignedTop(vertical, boxHeight, textHeight);
        // Height is judged by ink, not by line height. A 30-pixel line centred in a 20-pixel box
        // starts at -5; ink in rows 6 to 24 then lands at 1 to 19 and fits. A dimension of zero
        // sets no limit.
        const bool fits =
            (boxWidth <= 0 || textWidth <= boxWidth) &&
            (boxHeight <= 0 || (top + ink.first >= 0 && top + ink.second <= boxHeight));
        // At one pixel the text is accepted even if it does not fit; going on would bring the
        // unsigned size to zero.
        if (fits || pixels <= 1) break;
    }
    // What shows: as wide as the longest line, as tall as its ink.
    bitmap.textSize =
        Size(static_cast<float>(textWidth), static_cast<float>(ink.second - ink.first));
    bitmap.fontSize = static_cast<float>(pixels);

    // At least one pixel each way, so empty text without a box still gives a usable bitmap.
    bitmap.width = std::max(1, boxWidth > 0 ? boxWidth : textWidth);
    bitmap.height = std::max(1, boxHeight > 0 ? boxHeight : textHeight);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);

    const int top = alignedTop(vertical, bitmap.height, textHeight);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int x = 0;
        if (horizontal == TextAlignment::Center) x = (bitmap.width - line.width) / 2;
        if (horizontal == TextAlignment::Right) x = bitmap.width - line.width;
        const int baseline = top + static_cast<int>(l) * lineHeight + ascender;
        for (char32_t c : line.text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& b = glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row) {
                int y = baseline - glyph->bitmap_top + static_cast<int>(row);
                // Ink can fall outside the bitmap, for instance a glyph reaching left of its
                // origin at x = 0, so rows and columns are clipped before indexing.
                if (y < 0 || y >= bitmap.height) continue;
                for (unsigned col = 0; col < b.width; ++col) {
                    int px = x + glyph->bitmap_left + static_cast<int>(col);
                    if (px < 0 || px >= bitmap.width) continue;
                    std::uint8_t value = b.buffer[row * static_cast<unsigned>(b.pitch) + col];
                    std::uint8_t& dst = alpha[static_cast<std::size_t>(y) * bitmap.width + px];
                    // Neighbouring glyph bitmaps can overlap; keeping the larger coverage stops
                    // the blank pixels of one from erasing the ink of the other.
                    dst = std::max(dst, value);
                }
            }
            x += static_cast<int>(glyph->advance.x >> 6);
        }
    }
    bitmap.rgba.resize(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t a = alpha[i];
        // White premultiplied by its alpha equals the alpha, so half coverage of 128 gives 128 in
        // all four channels.
        bitmap.rgba[i * 4] = bitmap.rgba[i * 4 + 1] = bitmap.rgba[i * 4 + 2] = a;
        bitmap.rgba[i * 4 + 3] = a;
    }
    return true;
}

}  // namespace engine

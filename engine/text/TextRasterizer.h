#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/text/TextAlignment.h"

namespace engine {

/// A rasterised text block: premultiplied white RGBA (alpha = coverage), rows from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// The laid-out text's width (its longest line) and the height of its ink, pixels.
    Size textSize;
    /// The size the text was drawn at: the one asked for, or less to fit a box.
    float fontSize = 0;
};

/// Lays out and rasterises `text` (UTF-8; '\n' breaks lines) with the font file at
/// `fontPath` at `fontSize` pixels. With a box (non-zero dimensions) the bitmap has the box's
/// size, lines wrap at its width and the text is aligned inside it; a text whose ink the box
/// would cut is drawn at the largest smaller size that fits (never cut off). Without a box the
/// bitmap fits the text. Returns false (logged) when the font cannot be opened.
bool rasterizeText(const std::string& text, const std::string& fontPath, float fontSize,
                   Size dimensions, TextAlignment horizontal, VerticalTextAlignment vertical,
                   TextBitmap& bitmap);

/// The same without logging, for any thread: the reason a font file failed (once per file and
/// thread) is put in `problem` for the caller to report.
bool rasterizeTextQuietly(const std::string& text, const std::string& fontPath, float fontSize,
                          Size dimensions, TextAlignment horizontal, VerticalTextAlignment vertical,
                          TextBitmap& bitmap, std::string* problem);

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine

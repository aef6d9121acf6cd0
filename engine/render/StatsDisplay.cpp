/*
 * Draws three lines of figures over a dark panel, building each character from small solid rects,
 * so it needs neither a font nor a texture of its own.
 */
#include "engine/render/StatsDisplay.h"

#include <cstdio>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// 3 x 5 glyphs, one row per 3 bits, top row first.
struct Glyph {
    char c;
    // Bit 4 is the left column, 2 the middle and 1 the right: a row of 6 lights the left and
    // middle pixels.
    unsigned short rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'F', {7, 4, 6, 4, 4}},
    {'P', {7, 5, 7, 4, 4}}, {'S', {7, 4, 7, 1, 7}}, {'M', {5, 7, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}},
    {'C', {7, 4, 4, 4, 7}},
};

const Glyph* find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}
}  // namespace

void StatsDisplay::draw(Renderer& renderer, float fps, float engineMilliseconds, int drawCalls) {
    char lines[3][32];
    std::snprintf(lines[0], sizeof lines[0], "%.1f FPS", static_cast<double>(fps));
    std::snprintf(lines[1], sizeof lines[1], "%.2f MS", static_cast<double>(engineMilliseconds));
    std::snprintf(lines[2], sizeof lines[2], "%d DC", drawCalls);
    const float pixel = 4;
    const Color4B ink{255, 255, 255, 255};
    const Color4B shade{0, 0, 0, 160};
    AffineTransform identity;
    // The height is 3 * 6 * 4 + 2 * 4 = 80: six pixel rows for each line plus a margin.
    renderer.drawSolidRect(Rect(0, 0, 150, 3 * 6 * pixel + 2 * pixel), identity, shade);
    for (int line = 0; line < 3; ++line) {
        float x = pixel;
        // Counts y upwards, so the first line is highest: the tops are 72, 48 and 24.
        float top = (3 - line) * 6 * pixel;
        for (const char* c = lines[line]; *c; ++c, x += 4 * pixel) {
            const Glyph* glyph = find(*c);
            // A space has no glyph; continue still runs the loop's step, which leaves a gap 16
            // wide.
            if (!glyph) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph->rows[row] & (4 >> col))
                        renderer.drawSolidRect(
                            Rect(x + col * pixel, top - (row + 1) * pixel, pixel, pixel), identity,
                            ink);
        }
    }
}

}  // namespace engine

/*
 * Places the glyphs of a text and draws them as textured quads. The init method and the setters
 * for text, width and alignment run layout, which stores each glyph's rectangle in node space with
 * its texture coordinates. draw only transforms and tints those, so moving or colouring the label
 * needs no new layout. layout leaves the glyphs sorted by page because draw makes one call for
 * each run of equal pages.
 */
#include "engine/text/LabelBMFont.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/NodeDescription.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    return createAutoreleasedBy<LabelBMFont>(&LabelBMFont::initWithString, text, fntFile, width,
                                             alignment);
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    if (!Node::init()) return false;
    // The font stays owned by the BMFontConfiguration cache, so it must not be purged while this
    // label is in use.
    m_font = BMFontConfiguration::forFile(fntFile);
    if (!m_font) return false;
    m_fntFile = fntFile;
    m_text = text;
    m_width = width;
    m_alignment = alignment;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    layout();
}

void LabelBMFont::setWidth(float width) {
    m_width = width;
    layout();
}

// Works in two passes: the first gives each glyph a line and an x, the second shifts lines for
// alignment, which needs the widest line to be known.
void LabelBMFont::layout() {
    m_glyphs.clear();
    if (!m_font) return;
    struct Placed {
        const BMFontGlyph* glyph;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    // Starting with one line makes an empty text one line high and 0 wide, and gives max_element
    // something to read.
    std::vector<float> lineWidths(1, 0.0f);
    float x = 0;
    char32_t previous = 0;
    for (char32_t c : decodeUtf8(m_text)) {
        if (c == U'\n') {
            lineWidths.push_back(0);
            x = 0;
            previous = 0;
            continue;
        }
        auto it = m_font->glyphs.find(c);
        // A character the font lacks takes no room and leaves `previous` alone, so the glyphs on
        // either side of it are kerned as neighbours.
        if (it == m_font->glyphs.end()) continue;
        const BMFontGlyph& glyph = it->second;
        auto kern = m_font->kernings.find({previous, c});
        if (kern != m_font->kernings.end()) x += kern->second;
        // With a width of 100, x at 90 and an advance of 12, 102 is too wide and the glyph starts
        // a new line, which also drops its kerning. Breaks fall between any two glyphs, not just
        // at spaces. The x > 0 test lets a glyph wider than the limit stay at the start of a line.
        if (m_width > 0 && x > 0 && x + glyph.xAdvance > m_width) {
            lineWidths.push_back(0);
            x = 0;
        }
        placed.push_back({&glyph, x, static_cast<int>(lineWidths.size()) - 1});
        x += glyph.xAdvance;
        // Negative kerning can pull x back, so the widest point so far is kept.
        lineWidths.back() = std::max(lineWidths.back(), x);
        previous = c;
    }
    float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    float height = m_font->lineHeight * static_cast<float>(lineWidths.size());
    setContentSize(Size(width, height));
    for (const Placed& p : placed) {
        const BMFontGlyph& g = *p.glyph;
        // Glyphs without a picture, such as a usual space, have done their work by advancing x.
        if (g.rect.size.width <= 0 || g.rect.size.height <= 0) continue;
        float shift = 0;
        float lineWidth = lineWidths[static_cast<std::size_t>(p.line)];
        if (m_alignment == TextAlignment::Center) shift = (width - lineWidth) / 2;
        if (m_alignment == TextAlignment::Right) shift = width - lineWidth;
        float top = height - m_font->lineHeight * static_cast<float>(p.line) - g.yOffset;
        Glyph out;
        out.local = Rect(p.x + shift + g.xOffset, top - g.rect.size.height, g.rect.size.width,
                         g.rect.size.height);
        const auto& page = m_font->pages[static_cast<std::size_t>(g.page)];
        const float tw = static_cast<float>(page.texture->getPixelsWide());
        const float th = static_cast<float>(page.texture->getPixelsHigh());
        const float px = page.origin.x + g.rect.origin.x, py = page.origin.y + g.rect.origin.y;
        // Divided by the size of the whole texture, since the page may be just a region of it.
        out.u0 = packTexCoord(px / tw);
        out.u1 = packTexCoord((px + g.rect.size.width) / tw);
        out.v0 = packTexCoord(py / th);
        out.v1 = packTexCoord((py + g.rect.size.height) / th);
        out.page = g.page;
        m_glyphs.push_back(out);
    }
    // Glyphs of one page next to each other, so a multi-page font costs one call per page.
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.page < b.page; });
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_font || m_glyphs.empty()) return;
    const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    // A member, so its storage is reused from frame to frame.
    m_quads.resize(m_glyphs.size());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        const Glyph& g = m_glyphs[i];
        Quad& q = m_quads[i];
        auto corner = [&](QuadVertex& v, float x, float y, std::uint16_t u, std::uint16_t tv) {
            v.x = t.a * x + t.c * y + t.tx;
            v.y = t.b * x + t.d * y + t.ty;
            v.u = u;
            v.v = tv;
            v.color = color;
        };
        // The bottom corners take v1 because texture rows count downward.
        corner(q.bl, g.local.getMinX(), g.local.getMinY(), g.u0, g.v1);
        corner(q.br, g.local.getMaxX(), g.local.getMinY(), g.u1, g.v1);
        corner(q.tl, g.local.getMinX(), g.local.getMaxY(), g.u0, g.v0);
        corner(q.tr, g.local.getMaxX(), g.local.getMaxY(), g.u1, g.v0);
        // Pages 0, 0, 1 end runs at index 1 and 2, giving calls of two quads and one.
        bool last = i + 1 == m_glyphs.size() || m_glyphs[i + 1].page != g.page;
        if (last) {
            renderer.drawQuads(&m_quads[runStart], static_cast<int>(i + 1 - runStart),
                               m_font->pages[static_cast<std::size_t>(g.page)].texture->getName(),
                               m_blend);
            runStart = i + 1;
        }
    }
}

// -- Automation ----------------------------------------------------------------------------

void LabelBMFont::describe(NodeDescription& description) const { description.text = m_text; }

}  // namespace engine

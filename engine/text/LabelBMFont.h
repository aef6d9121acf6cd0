#pragma once

#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Quad.h"
#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class BMFontConfiguration;

/// A label drawn from a bitmap font (AngelCode BMFont text `.fnt`): one quad per glyph, all
/// in one draw call when the font has one page. Layout happens when the text changes.
/// The anchor is the centre; colour and opacity tint the glyphs.
class LabelBMFont : public Node {
public:
    /// Autoreleased label, or nullptr (logged) when the font is missing or malformed.
    /// `alignment` places the lines of a multi-line text against each other.
    [[nodiscard]] static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                                             float width = 0,
                                             TextAlignment alignment = TextAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextAlignment alignment);
    /// Lines wider than `width` points wrap (0: no wrapping).
    void setWidth(float width);
    const std::string& getFntFile() const { return m_fntFile; }
    void setBlendFunc(BlendFunc blend) { m_blend = blend; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* className() const override { return "LabelBMFont"; }
    /// A label shows its text.
    void describe(NodeDescription& description) const override;

private:
    struct Glyph {
        Rect local;  // node space
        std::uint16_t u0, v0, u1, v1;
        int page;
    };
    void layout();

    const BMFontConfiguration* m_font = nullptr;
    std::string m_fntFile;
    std::string m_text;
    float m_width = 0;
    TextAlignment m_alignment = TextAlignment::Left;
    BlendFunc m_blend = BlendFunc::premultiplied();
    std::vector<Glyph> m_glyphs;
    std::vector<Quad> m_quads;
};

}  // namespace engine

#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/text/TextAhead.h"
#include "engine/text/TextAlignment.h"

namespace engine {

/// A label drawn with a TrueType font through FreeType.
///
/// The text is rasterised when it or a text property changes, never per frame. Any font
/// name falls back to the bundled font (see fontFileForName). The text is white; the node's
/// colour and opacity tint it. With dimensions the label is exactly that box and the text is
/// aligned and wrapped inside it; otherwise it fits the text.
class LabelTTF : public Sprite {
public:
    /// Autoreleased label, or nullptr when no font can be opened.
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize);
    [[nodiscard]] static LabelTTF* create(
        const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
        TextAlignment horizontal, VerticalTextAlignment vertical = VerticalTextAlignment::Top);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        Size dimensions, TextAlignment horizontal, VerticalTextAlignment vertical);

    void setString(const std::string& text);
    /// Rasterises `text` ahead, on a helper thread, in the label's current font, size, box and
    /// alignment and keeps the picture, so a later setString(text) shows it without
    /// rasterising in that frame. Changing a text property forgets every prepared picture.
    void prepareString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    /// Size in points (one point is one pixel of the label's texture).
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    /// The text as drawn, in points: within the box when there is one (see getDrawnFontSize).
    Size getTextSize() const { return m_textSize; }
    /// The size the text is drawn at: the font size, or less where the box needed it.
    float getDrawnFontSize() const { return m_drawnFontSize; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_horizontal; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_vertical; }

    const char* className() const override { return "LabelTTF"; }
    /// A label shows its text.
    void describe(NodeDescription& description) const override;

private:
    bool updateTexture();
    void forgetPrepared() { m_prepared.clear(); }
    TextRequest request(const std::string& text) const;

    struct Prepared {
        std::shared_ptr<TextAhead> ahead;  // until the picture is first shown
        Ref<Texture2D> texture;
        Size size;
        Size textSize;
        float fontSize = 0;
    };
    std::map<std::string, Prepared> m_prepared;

    std::string m_text;
    std::string m_fontName;
    std::string m_fontPath;
    float m_fontSize = 12;
    Size m_textSize;
    float m_drawnFontSize = 0;
    Size m_dimensions;
    TextAlignment m_horizontal = TextAlignment::Center;
    VerticalTextAlignment m_vertical = VerticalTextAlignment::Top;
};

}  // namespace engine

/*
 * Draws a string into a bitmap, uploads it as a texture and shows that texture as a sprite.
 * Setters that change a value store it and go through updateTexture, which first looks for a
 * rendering that prepareString started earlier and otherwise rasterizes on the spot. Prepared
 * renderings are keyed by text alone, so they hold only for the current font, size, dimensions and
 * alignments; each setter of those calls forgetPrepared before redrawing.
 */
#include "engine/text/LabelTTF.h"

#include "engine/scene/NodeDescription.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center,
                  VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextAlignment horizontal,
                           VerticalTextAlignment vertical) {
    return createAutoreleasedBy<LabelTTF>(&LabelTTF::initWithString, text, fontName, fontSize,
                                          dimensions, horizontal, vertical);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextAlignment horizontal,
                              VerticalTextAlignment vertical) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_fontName = fontName;
    // The path is looked up here and when the font name changes, so that redrawing for a new text
    // does not repeat the search.
    m_fontPath = fontFileForName(fontName);
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_horizontal = horizontal;
    m_vertical = vertical;
    // A first rendering that fails makes the whole initialisation fail.
    return updateTexture();
}

namespace {

Texture2D* textureOf(const TextBitmap& bitmap) {
    return Texture2D::createWithPixels(bitmap.rgba.data(), bitmap.width, bitmap.height);
}

}  // namespace

TextRequest LabelTTF::request(const std::string& text) const {
    return {text, m_fontPath, m_fontSize, m_dimensions, m_horizontal, m_vertical};
}

bool LabelTTF::updateTexture() {
    auto prepared = m_prepared.find(m_text);
    // A prepared entry has two stages: `ahead` is set until the entry is first shown, after which
    // the entry holds the finished texture and its measures.
    if (prepared != m_prepared.end() && prepared->second.ahead) {
        Prepared& entry = prepared->second;
        TextBitmap bitmap;
        Texture2D* texture = entry.ahead->take(bitmap) ? textureOf(bitmap) : nullptr;
        // Clearing `ahead` marks the result as taken, so the next use of this text goes straight
        // to the stored texture.
        entry.ahead.reset();
        if (texture) {
            entry.texture = texture;
            entry.size = Size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
            entry.textSize = bitmap.textSize;
            entry.fontSize = bitmap.fontSize;
        } else {
            // Without a texture the entry is useless: removing it sends this call on to the direct
            // rendering below and lets prepareString start the text afresh later.
            m_prepared.erase(prepared);
            prepared = m_prepared.end();
        }
    }
    // The entry stays in the map after use, so a label switching between "1" and "2", both
    // prepared, uploads each just once.
    if (prepared != m_prepared.end()) {
        m_texture = prepared->second.texture;
        m_textSize = prepared->second.textSize;
        m_drawnFontSize = prepared->second.fontSize;
        setTextureRect(Rect(Vec2(), prepared->second.size));
        return true;
    }
    // Members change only once the new texture exists, so a failed rendering leaves the previous
    // picture and its measures in place.
    TextBitmap bitmap;
    if (!rasterizeText(m_text, m_fontPath, m_fontSize, m_dimensions, m_horizontal, m_vertical,
                       bitmap))
        return false;
    Texture2D* texture = textureOf(bitmap);
    if (!texture) return false;
    m_texture = texture;
    m_textSize = bitmap.textSize;
    m_drawnFontSize = bitmap.fontSize;
    setTextureRect(Rect(0, 0, static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)));
    return true;
}

void LabelTTF::prepareString(const std::string& text) {
    // A text already being rasterized or already uploaded is not started again.
    if (m_prepared.count(text)) return;
    m_prepared[text].ahead = TextAhead::rasterize(request(text));
}

void LabelTTF::setString(const std::string& text) {
    // Prepared entries are kept here, since a new text leaves the style they were drawn with
    // unchanged.
    if (text == m_text) return;
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    // Must come before the redraw, which reads the path and not the name.
    m_fontPath = fontFileForName(fontName);
    forgetPrepared();
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    forgetPrepared();
    updateTexture();
}

void LabelTTF::setDimensions(Size dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    forgetPrepared();
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_horizontal) return;
    m_horizontal = alignment;
    forgetPrepared();
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_vertical) return;
    m_vertical = alignment;
    forgetPrepared();
    updateTexture();
}

// -- Automation ----------------------------------------------------------------------------

void LabelTTF::describe(NodeDescription& description) const { description.text = m_text; }

}  // namespace engine

/*
 * Follows text from a string to pixels by two routes. In the first, rasterizeText draws a string
 * into an RGBA bitmap, LabelTTF shows such a picture as a texture, and TextAhead prepares the same
 * bitmap before it is asked for. In the second, LabelBMFont places ready-made glyphs described by
 * a BMFontConfiguration, which is cached by file and points at page textures. That cache, the
 * texture cache, the search paths and the log sink are shared by the whole process, so the tests
 * purge, replace or restore them in a set order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontLookup.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextAhead.h"
#include "engine/text/TextRasterizer.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class LabelTest : public testsupport::RenderTest {
protected:
    // Cached fonts hold on to their page textures, so they are dropped before the base fixture
    // takes its own things down.
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        RenderTest::TearDown();
    }
};

// Columns and rows that hold any ink.
Rect inkBounds(const TextBitmap& bitmap) {
    // The bounds start inside out and close in on pixels whose alpha is above 64, which leaves out
    // faint smoothed edges. With no ink they stay that way: a 200 x 100 bitmap gives Rect(200,
    // 100, -200, -100), which fails the position checks below.
    int x0 = bitmap.width, y0 = bitmap.height, x1 = -1, y1 = -1;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.rgba[(static_cast<std::size_t>(y) * bitmap.width + x) * 4 + 3] > 64) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // The + 1 makes the far edge exclusive: ink in columns 3 to 5 gives a width of 3 and a getMaxX
    // of 6.
    return Rect(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

TEST_F(LabelTest, TextIsAlignedInsideItsBox) {
    std::string font = fontFileForName("Marker Felt");
    ASSERT_FALSE(font.empty());
    struct Case {
        TextAlignment h;
        VerticalTextAlignment v;
        bool nearLeft, nearTop;
    } cases[] = {{TextAlignment::Left, VerticalTextAlignment::Top, true, true},
                 {TextAlignment::Right, VerticalTextAlignment::Bottom, false, false}};
    for (const Case& c : cases) {
        TextBitmap bitmap;
        ASSERT_TRUE(rasterizeText("胡萝卜", font, 24, Size(200, 100), c.h, c.v, bitmap));
        EXPECT_EQ(bitmap.width, 200);
        EXPECT_EQ(bitmap.height, 100);
        Rect ink = inkBounds(bitmap);
        // Both edges are checked in each case. Left-aligned ink must start before column 10 and
        // also end by 190, so text stretched across the whole box fails too.
        EXPECT_EQ(ink.getMinX() < 10, c.nearLeft);
        EXPECT_EQ(ink.getMaxX() > 190, !c.nearLeft);
        EXPECT_EQ(ink.getMinY() < 15, c.nearTop);
        EXPECT_EQ(ink.getMaxY() > 85, !c.nearTop);
    }
    TextBitmap centred;
    ASSERT_TRUE(rasterizeText("胡萝卜", font, 24, Size(200, 100), TextAlignment::Center,
                              VerticalTextAlignment::Center, centred));
    Rect ink = inkBounds(centred);
    EXPECT_NEAR(ink.getMidX(), 100, 4);
    EXPECT_NEAR(ink.getMidY(), 50, 6);
}

TEST_F(LabelTest, LongLinesWrapAtTheBoxWidth) {
    TextBitmap bitmap;
    // A height of 0 leaves the box open downwards. Twelve characters about 20 pixels wide need
    // some 240 pixels, and a width of 100 holds five of them, hence at least three lines.
    ASSERT_TRUE(rasterizeText("胡萝卜田胡萝卜田胡萝卜田", fontFileForName(""), 20, Size(100, 0),
                              TextAlignment::Left, VerticalTextAlignment::Top, bitmap));
    EXPECT_EQ(bitmap.width, 100);
    EXPECT_GE(bitmap.height, 3 * 20);
}

// A text too big for its box is drawn smaller until it fits, never cut; one that fits, and one
// without a box, keep their size.
TEST_F(LabelTest, TextTooBigForItsBoxShrinksToFit) {
    struct Case {
        const char* text;
        float size;
        Size box;
        bool shrinks;
    };
    // The elements spell out Case because a braced list in a range-for must deduce one element
    // type. The first text needs two lines of 26, about 52 pixels, in a box 32 high; the second
    // fits three characters of size 30 to a line, so four lines in a height of 40.
    for (const Case& c :
         {Case{"不知名\nUNKNOWN", 26, Size(200, 32), true},
          Case{"胡萝卜田胡萝卜田胡萝卜田", 30, Size(100, 40), true},
          Case{"胡萝卜", 24, Size(200, 100), false}, Case{"不知名\nUNKNOWN", 26, Size(), false}}) {
        SCOPED_TRACE(c.text);
        TextBitmap bitmap;
        ASSERT_TRUE(rasterizeText(c.text, fontFileForName(""), c.size, c.box, TextAlignment::Center,
                                  VerticalTextAlignment::Center, bitmap));
        EXPECT_EQ(bitmap.fontSize < c.size, c.shrinks) << bitmap.fontSize;
        if (c.box.width > 0) {
            EXPECT_LE(bitmap.textSize.width, c.box.width);
            EXPECT_LE(bitmap.textSize.height, c.box.height);
            Rect ink = inkBounds(bitmap);
            // Row 0 must be clear of ink, and so must the last row: ink there would make getMaxY
            // equal the box height.
            EXPECT_GT(ink.getMinY(), 0) << "ink touches the top: cut off";
            EXPECT_LT(ink.getMaxY(), c.box.height) << "ink touches the bottom: cut off";
        }
        // A label built from the same arguments must agree with the bare bitmap. It keeps two
        // sizes apart: getFontSize is the one asked for, getDrawnFontSize the one left after
        // shrinking.
        LabelTTF* label = LabelTTF::create(c.text, "", c.size, c.box, TextAlignment::Center,
                                           VerticalTextAlignment::Center);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTextSize(), bitmap.textSize);
        EXPECT_EQ(label->getDrawnFontSize(), bitmap.fontSize);
        EXPECT_EQ(label->getFontSize(), c.size);
    }
}

TEST_F(LabelTest, AnyFontNameFallsBackAndTextChangesRasteriseOnce) {
    LabelTTF* label =
        LabelTTF::create("分数", "No Such Font", 30, Size(250, 40), TextAlignment::Left);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(250, 40));
    Texture2D* first = label->getTexture();
    // Setting the text it already has must keep the texture; only a different text may replace it.
    label->setString("分数");
    EXPECT_EQ(label->getTexture(), first);
    label->setString("12345");
    EXPECT_NE(label->getTexture(), first);
    EXPECT_EQ(label->getString(), "12345");
    // Without a box the label fits its text.
    LabelTTF* fitted = LabelTTF::create("1", "Marker Felt", 30);
    ASSERT_NE(fitted, nullptr);
    EXPECT_LT(fitted->getContentSize().width, 40);
    EXPECT_GT(fitted->getContentSize().height, 25);
}

// A prepared text is shown from its kept picture; a change of font size makes it stale.
TEST_F(LabelTest, PreparedTextsShowWithoutRasterisingAgain) {
    LabelTTF* label = LabelTTF::create("", "Marker Felt", 28, Size(300, 70), TextAlignment::Center,
                                       VerticalTextAlignment::Center);
    ASSERT_NE(label, nullptr);
    label->prepareString("胡萝卜");
    label->setString("胡萝卜");
    Ref<Texture2D> prepared(label->getTexture());  // held, so its address stays its own
    EXPECT_EQ(label->getContentSize(), Size(300, 70));
    // Going through another text first makes the next setString a real change, so the shortcut for
    // an unchanged text cannot be what keeps the texture the same.
    label->setString("");
    label->setString("胡萝卜");
    EXPECT_EQ(label->getTexture(), prepared.get());
    EXPECT_EQ(label->getString(), "胡萝卜");

    // A label drawn directly with the same settings is the yardstick for the prepared picture's
    // width.
    LabelTTF* plain = LabelTTF::create("胡萝卜", "Marker Felt", 28, Size(300, 70),
                                       TextAlignment::Center, VerticalTextAlignment::Center);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), prepared->getPixelsWide());

    label->setFontSize(20);
    label->setString("");
    label->setString("胡萝卜");
    EXPECT_NE(label->getTexture(), prepared.get());
}

// Texts rasterised ahead come out as rasterised in place, whichever order they are taken in
// (the last ones are still queued and are rasterised by the taker); texts dropped while queued
// are skipped; a font that cannot be opened is reported on the taking thread.
TEST_F(LabelTest, TextsRasterisedAheadMatchTextsRasterisedInPlace) {
    const std::string font = fontFileForName("Marker Felt");
    const std::vector<TextRequest> requests = {
        {"胡萝卜", font, 28, Size(300, 70), TextAlignment::Center, VerticalTextAlignment::Center},
        {"连续拔出豆芽仔可以进入combo状态", font, 28, Size(300, 70), TextAlignment::Center,
         VerticalTextAlignment::Center},
        {"非常好！！", font, 28, Size(130, 30), TextAlignment::Center,
         VerticalTextAlignment::Center},
        {"wow！\n赞！", font, 20, Size(), TextAlignment::Right, VerticalTextAlignment::Top},
    };
    // Dropping the returned handle at once abandons the request. Twenty of these go in ahead of
    // the requests that are kept.
    for (int i = 0; i < 20; ++i) static_cast<void>(TextAhead::rasterize(requests[1]));
    std::vector<std::shared_ptr<TextAhead>> ahead;
    for (int round = 0; round < 4; ++round)
        for (const TextRequest& r : requests) ahead.push_back(TextAhead::rasterize(r));
    // The test comes before the decrement, so the unsigned index runs from 15 down to 0 without
    // wrapping. The remainder leads back to the request: ahead[13] was made from requests[1].
    for (std::size_t i = ahead.size(); i-- > 0;) {
        const TextRequest& r = requests[i % requests.size()];
        TextBitmap expected, got;
        ASSERT_TRUE(rasterizeText(r.text, r.fontPath, r.fontSize, r.dimensions, r.horizontal,
                                  r.vertical, expected));
        ASSERT_TRUE(ahead[i]->take(got)) << r.text;
        EXPECT_EQ(got.width, expected.width) << r.text;
        EXPECT_EQ(got.height, expected.height) << r.text;
        EXPECT_EQ(got.textSize, expected.textSize) << r.text;
        EXPECT_EQ(got.fontSize, expected.fontSize) << r.text;
        EXPECT_TRUE(got.rgba == expected.rgba) << r.text;
        // This comes after the comparisons because it passes the same bitmap to take again.
        EXPECT_FALSE(ahead[i]->take(got)) << "handed over twice: " << r.text;
    }

    std::vector<std::string> errors;
    // The sink captures errors by reference, so the previous one must be back before this function
    // returns. That is why the ASSERT, which returns early on failure, waits until after the
    // restore.
    LogSink previous = setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    TextBitmap none;
    EXPECT_FALSE(TextAhead::rasterize({"a", "/nonexistent/font.ttf", 12, Size(),
                                       TextAlignment::Center, VerticalTextAlignment::Top})
                     ->take(none));
    setLogSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/font.ttf"), std::string::npos) << errors[0];
}

TEST_F(LabelTest, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("a胡"), std::u32string(U"a胡"));
    // These are the first two bytes of the three that encode 胡. Each stray byte becomes its own
    // U+FFFD, not one for the pair.
    EXPECT_EQ(decodeUtf8("\xe8\x83"), std::u32string(U"\uFFFD\uFFFD"));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. Decoding picks up again at the b.
    EXPECT_EQ(decodeUtf8("\xff"
                         "b"),
              std::u32string(U"\uFFFDb"));
}

TEST_F(LabelTest, BitmapFontLaysOutAdvancesKerningAndLines) {
    LabelBMFont* label = LabelBMFont::create("11", "digits.fnt");
    ASSERT_NE(label, nullptr);
    // Two advances of 15 with a kerning of -2 between the ones; one line of 34.
    EXPECT_EQ(label->getContentSize(), Size(28, 34));
    // The widest line sets the width, 28 against 15 for the lone digit, and two lines of 34 make
    // 68.
    label->setString("1\n11");
    EXPECT_EQ(label->getContentSize(), Size(28, 68));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, MalformedOrMissingFontFilesAreLoggedAndGiveNoLabel) {
    std::vector<std::string> errors;
    LogSink previous = setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    EXPECT_EQ(LabelBMFont::create("1", "broken.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("1", "missing.fnt"), nullptr);
    setLogSink(previous);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("broken.fnt\" line 2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("missing.fnt"), std::string::npos);

    // The glyph asks for page 3 while only page 0 is declared. Its char line stands before the
    // page line, so the page number cannot be judged until the pages have been read.
    BMFontConfiguration config;
    EXPECT_FALSE(
        config.parse("common lineHeight=10\nchar id=48 x=0 y=0 width=1 height=1 "
                     "xoffset=0 yoffset=0 xadvance=1 page=3\npage id=0 file=\"a.png\"\n",
                     "inline"));
}

}  // namespace

namespace {

class BitmapFontPageTest : public LabelTest {};

TEST_F(BitmapFontPageTest, APagePackedIntoASharedAtlasDrawsTheSame) {
    // The label is created inside the lambda, so each call picks up the font and textures cached
    // at that moment.
    auto draw = [this] {
        Scene* scene = Scene::create();
        LabelBMFont* label = LabelBMFont::create("胡萝卜 10", "digits.fnt");
        label->setPosition(320, 568);
        scene->addChild(label);
        Director::getInstance()->replaceScene(scene);
        drawFrame();
        return host().readPixels();
    };
    std::vector<std::uint8_t> plain = draw();
    // Both caches must be emptied before the atlas index is added. Otherwise the second draw could
    // reuse the page loaded for the first, and the comparison would prove nothing.
    BMFontConfiguration::purgeCache();
    TextureCache::getInstance()->removeAllTextures();
    ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndex("fontatlas.plist"));
    const BMFontConfiguration* font = BMFontConfiguration::forFile("digits.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pages[0].texture.get(),
              TextureCache::getInstance()->textureForKey("fontpage.png"));
    // The page's corner within the atlas, which glyph positions must be shifted by.
    EXPECT_EQ(font->pages[0].origin, Vec2(20, 30));
    // Same glyphs from another place of another texture: equal up to filtering rounding.
    std::vector<std::uint8_t> packed = draw();
    ASSERT_EQ(packed.size(), plain.size());
    int worst = 0, differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        int d = std::abs(int(plain[i]) - int(packed[i]));
        worst = std::max(worst, d);
        differing += d > 0;
    }
    EXPECT_LE(worst, 8) << differing << " channels differ";
    // Two blank frames would also compare as equal, so more than 100 pixels must be bright in
    // their first channel.
    int inked = 0;  // the label drew at all
    for (std::size_t i = 0; i < packed.size(); i += 4) inked += packed[i] > 128;
    EXPECT_GT(inked, 100);
}

}  // namespace

namespace {

// A font name is looked up on the search path, so the same name under other paths is
// another file: the cache must not hand back the first one read.
TEST_F(LabelTest, TheSameFontNameUnderOtherSearchPathsIsTheOtherFile) {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(CF_SOURCE_DIR);
    // The fixture folder is added first and its file is the one found. The two files are told
    // apart by content: this one has no C, the one under resources does.
    files.addSearchPath("tests/fixtures/pieces");
    files.addSearchPath("resources");
    const BMFontConfiguration* fixture = BMFontConfiguration::forFile("combofont.fnt");
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->glyphs.count(U'C'), 0u);
    // The font cache is deliberately left unpurged here: the second lookup must get past the entry
    // already stored under the same name.
    files.removeAllSearchPaths();
    files.addSearchPath("resources");
    const BMFontConfiguration* shipped = BMFontConfiguration::forFile("combofont.fnt");
    ASSERT_NE(shipped, nullptr);
    EXPECT_NE(shipped, fixture);
    EXPECT_EQ(shipped->glyphs.count(U'C'), 1u);
    EXPECT_EQ(shipped->glyphs.count(U' '), 1u);
}

}  // namespace

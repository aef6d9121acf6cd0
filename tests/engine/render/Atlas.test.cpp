/*
 * Checks how a sprite gets its picture from a shared atlas page, either by frame name through
 * SpriteFrameCache or by image file name through TextureCache's region index. The geometry tests
 * compare the corners of makeQuad() with pixel positions on the page, and the error test swaps in
 * a log sink to collect what failed loads report. The last test covers the part of a bar that
 * ProgressTimer shows.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class AtlasTest : public testsupport::RenderTest {};

// Turns a packed 16-bit coordinate back into 0 to 1. 40 / 128 packs to about 20480 and comes back
// as 0.3125 within a rounding step of 1/65535, well inside the 1e-4 tolerance.
float u(std::uint16_t packed) { return packed / 65535.0f; }

TEST_F(AtlasTest, FramesKeepRegionRotationAndTrimOffset) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    // bar.png: 40 x 20 shown, packed turned clockwise at (40, 0) of the 128 x 128 page.
    Sprite* bar = Sprite::createWithSpriteFrameName("bar.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
    Quad q = bar->makeQuad(AffineTransform());
    EXPECT_FLOAT_EQ(q.br.x - q.bl.x, 40);
    // The shown bottom-left corner is the page region's top-left.
    EXPECT_NEAR(u(q.bl.u), 40 / 128.0f, 1e-4);
    EXPECT_NEAR(u(q.bl.v), 0, 1e-4);
    // Turned, the 40 x 20 picture covers 20 x 40 on the page, so u runs from 40 to 60 and v from 0
    // to 40.
    EXPECT_NEAR(u(q.tr.u), 60 / 128.0f, 1e-4);
    EXPECT_NEAR(u(q.tr.v), 40 / 128.0f, 1e-4);

    // corner.png: a 16 x 16 region trimmed from 32 x 32, centre moved by (+8, +8).
    Sprite* corner = Sprite::createWithSpriteFrameName("corner.png");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getContentSize(), Size(32, 32));
    q = corner->makeQuad(AffineTransform());
    // The centre sits at 16 + 8 = 24 and the region reaches 8 to each side, giving 16 to 32.
    EXPECT_FLOAT_EQ(q.bl.x, 16);
    EXPECT_FLOAT_EQ(q.bl.y, 16);
    EXPECT_FLOAT_EQ(q.tr.x, 32);
    // Flipping mirrors the trimmed region inside the original size.
    corner->setFlipX(true);
    q = corner->makeQuad(AffineTransform());
    // The mirrored centre is 16 - 8 = 8, so the region now starts at 0.
    EXPECT_FLOAT_EQ(q.bl.x, 0);
}

TEST_F(AtlasTest, AnImageFileNameResolvesToItsRegionOfAPage) {
    ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndex("atlas.plist"));
    Sprite* carrot = Sprite::create("carrot.png");
    ASSERT_NE(carrot, nullptr);
    Texture2D* page = TextureCache::getInstance()->textureForKey("atlas.png");
    EXPECT_EQ(carrot->getTexture(), page);
    EXPECT_EQ(carrot->getTextureRect(), Rect(0, 48, 64, 64));
    EXPECT_EQ(carrot->getImageName(), "carrot.png");
    // The image name must not become a texture key of its own, or the same pixels would be held
    // twice.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("carrot.png"), nullptr);
}

TEST_F(AtlasTest, BadAtlasFilesAreLoggedErrors) {
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference, so the previous sink has to be back before
    // the test returns.
    LogSink previous = setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("digits.fnt"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    setLogSink(previous);
    EXPECT_GE(errors.size(), 3u);
}

TEST_F(AtlasTest, ProgressBarKeepsItsMidpointWhileShrinking) {
    Sprite* sprite = Sprite::create("quad.png");
    ProgressTimer* timer = ProgressTimer::create(sprite);
    timer->setMidpoint(Vec2(1, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    // With the midpoint at x = 1 the right edge stays put: 25 percent leaves a width of 0.25
    // starting at 1 - 0.25 = 0.75. The change rate of (1, 0) keeps the height at 1 throughout.
    struct Case {
        float percentage, minX, width;
    } cases[] = {{100, 0, 1}, {50, 0.5f, 0.5f}, {25, 0.75f, 0.25f}, {0, 1, 0}, {150, 0, 1}};
    for (const Case& c : cases) {
        timer->setPercentage(c.percentage);
        Rect shown = timer->shownFraction();
        EXPECT_FLOAT_EQ(shown.getMinX(), c.minX) << c.percentage;
        EXPECT_FLOAT_EQ(shown.size.width, c.width) << c.percentage;
        EXPECT_FLOAT_EQ(shown.size.height, 1) << c.percentage;
    }
    // The last case set 150, so this shows that the stored percentage is limited too, not only the
    // shown part.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using testsupport::rgba;

namespace {

// pageindex.plist lists atlas.plist (page atlas.png), fontatlas.plist (fontpage.png) and
// lostpage.plist, whose page image does not exist.
class RegionIndexTest : public testsupport::RenderTest {
protected:
    TextureCache* cache() { return TextureCache::getInstance(); }
};

TEST_F(RegionIndexTest, RegisteringDecodesNothingAndAnImageDecodesOnlyItsPage) {
    const std::size_t live = Texture2D::liveTextures().size();
    ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
    EXPECT_EQ(cache()->imageRegionCount(), 6u);
    EXPECT_TRUE(cache()->hasImageRegion("digits_0.png"));
    EXPECT_EQ(cache()->textureCount(), 0u);
    EXPECT_EQ(Texture2D::liveTextures().size(), live);
    EXPECT_EQ(cache()->loadedRegionForImage("carrot.png"), nullptr);

    Sprite* carrot = Sprite::create("carrot.png");
    ASSERT_NE(carrot, nullptr);
    Texture2D* page = cache()->textureForKey("atlas.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(carrot->getTexture(), page);
    EXPECT_EQ(carrot->getTextureRect(), Rect(0, 48, 64, 64));
    EXPECT_EQ(cache()->textureCount(), 1u);
    EXPECT_EQ(cache()->textureForKey("fontpage.png"), nullptr);
    EXPECT_EQ(Texture2D::liveTextures().size(), live + 1);
    // Another image of the same page shares the page and decodes nothing more.
    Sprite* quad = Sprite::create("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getTexture(), page);
    EXPECT_EQ(cache()->textureCount(), 1u);
}

TEST_F(RegionIndexTest, AMissingPageIsOneLoggedErrorAndNoImage) {
    ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
    enginetest::LogCapture log;
    EXPECT_EQ(cache()->regionForImage("lost.png"), nullptr);
    EXPECT_EQ(Sprite::create("lost.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::create("lost.png", Rect(4, 4, 8, 8)), nullptr);
    const auto pageErrors = std::count_if(log.lines.begin(), log.lines.end(), [](auto& line) {
        return line.find("lostpage.png") != std::string::npos &&
               line.find("cannot be loaded") != std::string::npos;
    });
    EXPECT_EQ(pageErrors, 1);
    // The other pages are unaffected.
    EXPECT_NE(Sprite::create("carrot.png"), nullptr);
}

TEST_F(RegionIndexTest, AnUnusedPageIsPurgedAndComesBackOnTheNextRequest) {
    ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
    ASSERT_NE(Sprite::create("quad.png"), nullptr);
    AutoreleasePool::current().drain();
    ASSERT_EQ(cache()->textureCount(), 1u);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureCount(), 0u);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("quad.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(4);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(cache()->textureCount(), 1u);
    // A used page survives a purge.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("atlas.png"), sprite->getTexture());
    drawFrame();
    const std::uint32_t red = rgba(255, 0, 0, 255);
    EXPECT_EQ(pixelAt(50, 150), red);

    // After a context loss the loaded page comes back; the others stay unloaded.
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    drawFrame();
    EXPECT_EQ(pixelAt(50, 150), red);
    EXPECT_EQ(cache()->textureCount(), 1u);
    EXPECT_EQ(cache()->textureForKey("fontpage.png"), nullptr);
}

TEST_F(RegionIndexTest, ABadIndexIsALoggedError) {
    struct Case {
        const char* file;
        const char* logged;
    } cases[] = {
        {"nothing.plist", "not found"},
        {"atlas.plist", "no \"pages\" array"},  // an atlas, not an index
    };
    for (const Case& c : cases) {
        enginetest::LogCapture log;
        EXPECT_FALSE(cache()->addImageRegionIndexList(c.file)) << c.file;
        EXPECT_TRUE(log.contains(c.logged)) << c.file;
    }
    EXPECT_EQ(cache()->imageRegionCount(), 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/AtlasFile.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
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

// A fresh folder of test files; use() makes it the file lookup's resource root. The old root is
// put back and the folder removed when it goes, also when an assertion ends the test early.
class ScratchRoot {
public:
    explicit ScratchRoot(const std::string& prefix)
        : m_saved(engine::FileUtils::getInstance().getResourceRoot()) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) m_dir = pattern;
        EXPECT_FALSE(m_dir.empty()) << "no scratch folder " << pattern;
    }
    ~ScratchRoot() {
        engine::FileUtils::getInstance().setResourceRoot(m_saved);
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    void use() const { engine::FileUtils::getInstance().setResourceRoot(m_dir.string()); }

private:
    std::string m_saved;
    std::filesystem::path m_dir;
};

// pageindex.plist lists atlas.plist (page atlas.png), fontatlas.plist (fontpage.png) and
// lostpage.plist, whose page image does not exist.
class RegionIndexTest : public testsupport::RenderTest {
protected:
    TextureCache* cache() { return TextureCache::getInstance(); }
};

TEST_F(RegionIndexTest, RegisteringDecodesNothingAndAnImageDecodesOnlyItsPage) {
    // Taken as a baseline because textures may exist before the test; the checks below compare
    // with it and not with zero.
    const std::size_t live = Texture2D::liveTextures().size();
    ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
    EXPECT_EQ(cache()->imageRegionCount(), 6u);
    EXPECT_TRUE(cache()->hasImageRegion("digits_0.png"));
    EXPECT_EQ(cache()->textureCount(), 0u);
    EXPECT_EQ(Texture2D::liveTextures().size(), live);
    // This query reports without loading: the image is registered, but its page is not in memory
    // yet, so the answer is null.
    EXPECT_EQ(cache()->loadedRegionForImage("carrot.png"), nullptr);

    // Sprite::create takes the plain image name and finds it through the index, which pulls in the
    // whole page.
    Sprite* carrot = Sprite::create("carrot.png");
    ASSERT_NE(carrot, nullptr);
    Texture2D* page = cache()->textureForKey("atlas.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(carrot->getTexture(), page);
    // The sprite shows a 64 x 64 cut of the page, not the page as a whole.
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
    // Capturing starts after the registration, so the count below covers the three requests alone.
    enginetest::LogCapture log;
    EXPECT_EQ(cache()->regionForImage("lost.png"), nullptr);
    EXPECT_EQ(Sprite::create("lost.png"), nullptr);
    // Third request for the same image, by another class: all three fail, but the page's failure
    // is logged once, so the cache must remember it instead of trying the file each time.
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
    // Nothing holds this sprite except the autorelease pool.
    ASSERT_NE(Sprite::create("quad.png"), nullptr);
    // Destroys the sprite and with it the last use of the page. The cache still holds the texture,
    // as the count of 1 shows, until it is told to purge.
    AutoreleasePool::current().drain();
    ASSERT_EQ(cache()->textureCount(), 1u);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureCount(), 0u);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("quad.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(4);
    sprite->setPosition(100, 100);
    // The scene now holds the sprite, which keeps the page in use during the purge and the frames
    // that follow.
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(cache()->textureCount(), 1u);
    // A used page survives a purge.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("atlas.png"), sprite->getTexture());
    drawFrame();
    const std::uint32_t red = rgba(255, 0, 0, 255);
    // The pixel is 50 away from the sprite's position (100, 100) on both axes, which scale 4
    // brings down to 12.5 units within the image.
    EXPECT_EQ(pixelAt(50, 150), red);

    // After a context loss the loaded page comes back; the others stay unloaded.
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    drawFrame();
    // The same pixel read again proves that the page's content came back, not merely its entry in
    // the cache.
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
    // A fresh capture for each row keeps one row's message from satisfying the next row's check.
    for (const Case& c : cases) {
        enginetest::LogCapture log;
        EXPECT_FALSE(cache()->addImageRegionIndexList(c.file)) << c.file;
        EXPECT_TRUE(log.contains(c.logged)) << c.file;
    }
    // A refused index leaves no regions behind.
    EXPECT_EQ(cache()->imageRegionCount(), 0u);
}

// The pages' lists are parsed side by side: what is registered, and what is logged, is as if
// they were read one after another in the index's order (a region listed twice is the later
// one's), and each bad list is named once while the good ones around it still register.
TEST_F(RegionIndexTest, AnIndexOfGoodAndBadListsRegistersTheGoodInOrder) {
    namespace fs = std::filesystem;
    const ScratchRoot scratch("cf-region-index");
    const fs::path& dir = scratch.dir();
    auto frame = [](const char* name, int x, const char* extra = "") {
        return std::string("<key>") + name + "</key><dict><key>x</key><integer>" +
               std::to_string(x) + "</integer><key>y</key><integer>0</integer>" + extra +
               "<key>w</key><integer>4</integer><key>h</key><integer>4</integer></dict>";
    };
    auto atlas = [](const std::string& frames) {
        return "<plist><dict><key>frames</key><dict>" + frames +
               "</dict><key>metadata</key><dict><key>textureFileName</key>"
               "<string>page.png</string></dict></dict></plist>";
    };
    std::ofstream(dir / "a.plist") << atlas(frame("shared.png", 0) + frame("only_a.png", 4));
    std::ofstream(dir / "broken.plist") << "<plist><dict><key>frames</key>";
    std::ofstream(dir / "badframe.plist")
        << atlas("<key>bad.png</key><dict><key>x</key><integer>0</integer></dict>");
    std::ofstream(dir / "list.plist") << "<plist><array/></plist>";
    std::ofstream(dir / "b.plist") << atlas(frame("shared.png", 8) + frame("only_b.png", 12));
    std::ofstream(dir / "index.plist")
        << "<plist><dict><key>pages</key><array><string>a.plist</string>"
           "<string>missing.plist</string><string>broken.plist</string><dict/>"
           "<string>badframe.plist</string><string>list.plist</string>"
           "<string>b.plist</string></array></dict></plist>";
    std::vector<std::uint8_t> pixels(16 * 4 * 4, 255);
    ASSERT_TRUE(writePng((dir / "page.png").string(), 16, 4, pixels.data()));
    scratch.use();
    {
        enginetest::LogCapture log;
        EXPECT_FALSE(cache()->addImageRegionIndexList("index.plist"));
        EXPECT_EQ(cache()->imageRegionCount(), 3u);
        EXPECT_FALSE(cache()->hasImageRegion("bad.png"));
        SpriteFrame* shared = cache()->regionForImage("shared.png");
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->getRect().origin.x, 8) << "the later list's region";
        for (const char* bad : {"missing.plist", "broken.plist", "badframe.plist", "list.plist"}) {
            const auto errors = log.errors();
            EXPECT_EQ(std::count_if(
                          errors.begin(), errors.end(),
                          [bad](const std::string& e) { return e.find(bad) != std::string::npos; }),
                      1)
                << bad;
        }
        EXPECT_TRUE(log.contains("not a name"));
    }
    cache()->removeAllTextures();
}

// The compact index made at bake time stands for the index and its lists only while every file
// it was made from is unchanged and it is whole itself; otherwise the lists are read, with the
// same errors as without it. Its frame says x = 4 where the list says 0, to tell which was read.
TEST_F(RegionIndexTest, TheCompactIndexIsReadOnlyWhileItAgreesWithItsLists) {
    namespace fs = std::filesystem;
    const std::string list =
        "<plist><dict><key>frames</key><dict><key>tile.png</key><dict><key>x</key><integer>0"
        "</integer><key>y</key><integer>0</integer><key>w</key><integer>4</integer><key>h</key>"
        "<integer>4</integer></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
        "<string>page.png</string></dict></dict></plist>";
    const std::string index =
        "<plist><dict><key>pages</key><array><string>page.plist</string></array></dict></plist>";
    auto source = [](const std::string& file, const std::string& text) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(compactIndexHash(text)));
        return "source\t" + file + "\t" + std::to_string(text.size()) + "\t" + hash + "\n";
    };
    auto closed = [](const std::string& body) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(compactIndexHash(body)));
        return body + "end\t" + hash + "\n";
    };
    const std::string header = "compact page index 1\n";
    const std::string body = header + source("index.plist", index) + source("page.plist", list) +
                             "format\tpage.png\tRGBA4444\natlas\tpage.plist\tpage.png\t1\n"
                             "frame\ttile.png\t4\t0\t4\t4\t0\t0\t0\t4\t4\n";
    std::string damaged = closed(body);
    damaged[damaged.find("\t4\t0\t4")] = ' ';
    struct Case {
        const char* what;
        std::string compact;  // "" for none
        std::string listNow;  // the list as it is when the index is read
        std::string indexNow;
        float x;             // the region's x, -1 for none
        const char* logged;  // a line that must be logged, "" for none
    } cases[] = {
        {"agrees", closed(body), list, index, 4, ""},
        {"none", "", list, index, 0, ""},
        {"a list changed since", closed(body), list + " ", index, 0,
         "made from \"page.plist\", which is missing or has changed"},
        {"a source missing", closed(body + source("gone.plist", "x")), list, index, 0,
         "gone.plist"},
        {"cut short", closed(body).substr(0, body.size() - 3), list, index, 0, "is damaged"},
        {"changed by hand", damaged, list, index, 0, "is damaged"},
        {"a bad line under a good hash", closed(body + "frame\tx.png\t1\n"), list, index, 0,
         "line 7 is not a well-formed \"frame\" line"},
        {"not this game's", closed("page index 0\n" + body.substr(header.size())), list, index, 0,
         "line 1"},
        // The damaged index is named as it is without a compact form.
        {"the index damaged", closed(body), list, "<plist><dict>", -1, "malformed XML"},
    };
    const std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    for (const Case& c : cases) {
        const ScratchRoot scratch("cf-compact-index");
        const fs::path& dir = scratch.dir();
        std::ofstream(dir / "page.plist") << c.listNow;
        std::ofstream(dir / "index.plist") << c.indexNow;
        if (!c.compact.empty()) std::ofstream(dir / "index.compact") << c.compact;
        ASSERT_TRUE(writePng((dir / "page.png").string(), 8, 4, pixels.data()));
        scratch.use();
        {
            enginetest::LogCapture log;
            EXPECT_EQ(cache()->addImageRegionIndexList("index.plist"), c.x >= 0) << c.what;
            EXPECT_EQ(cache()->hasImageRegion("tile.png"), c.x >= 0) << c.what;
            if (c.x >= 0) {
                SpriteFrame* tile = cache()->regionForImage("tile.png");
                ASSERT_NE(tile, nullptr) << c.what;
                EXPECT_EQ(tile->getRect().origin.x, c.x) << c.what;
            }
            if (*c.logged)
                EXPECT_TRUE(log.contains(c.logged)) << c.what;
            else
                EXPECT_TRUE(log.lines.empty()) << c.what << ": " << log.lines.front();
        }
        cache()->removeImageRegionIndex();
        cache()->removeAllTextures();
    }
}

// A page and two plain pictures whose index says how each is stored: the page at the 4-bit levels
// it was baked at, a plain opaque picture rounded to 5-6-5 when it loads, one of an unknown
// format left as it is.
TEST_F(RegionIndexTest, TheIndexSaysHowEachFileIsStoredAndTheFrameShowsItsLevels) {
    namespace fs = std::filesystem;
    const ScratchRoot scratch("cf-formats");
    const fs::path& dir = scratch.dir();
    std::ofstream(dir / "page.plist")
        << "<plist><dict><key>frames</key><dict><key>tile.png</key><dict><key>x</key>"
           "<integer>0</integer><key>y</key><integer>0</integer><key>w</key><integer>8</integer>"
           "<key>h</key><integer>8</integer></dict></dict><key>metadata</key><dict>"
           "<key>textureFileName</key><string>page.png</string><key>premultipliedAlpha</key>"
           "<true/></dict></dict></plist>";
    std::ofstream(dir / "index.plist")
        << "<plist><dict><key>pages</key><array><string>page.plist</string></array>"
           "<key>formats</key><dict><key>page.png</key><string>RGBA4444</string>"
           "<key>plain.png</key><string>RGB565</string><key>odd.png</key>"
           "<string>RGBA5551</string></dict></dict></plist>";
    auto filled = [](std::initializer_list<std::uint8_t> pixel) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), pixel);
        return pixels;
    };
    // Premultiplied half-transparent orange at 4-bit levels (17 apart).
    ASSERT_TRUE(writePng((dir / "page.png").string(), 8, 8, filled({136, 68, 0, 136}).data()));
    // Levels 5 bits: 100 -> 12 -> 99; 6 bits: 100 -> 25 -> 101; 200 -> 24 -> 198.
    ASSERT_TRUE(writePng((dir / "plain.png").string(), 8, 8, filled({100, 100, 200, 255}).data()));
    ASSERT_TRUE(writePng((dir / "odd.png").string(), 8, 8, filled({100, 100, 200, 255}).data()));
    scratch.use();
    {
        enginetest::LogCapture log;
        EXPECT_FALSE(cache()->addImageRegionIndexList("index.plist"));
        EXPECT_TRUE(log.contains("\"odd.png\" has an unknown format"));
    }
    struct Case {
        const char* image;
        const char* file;
        PixelFormat format;
        std::uint32_t shown;  // over the black clear: premultiplied colour as it is
    } cases[] = {
        {"tile.png", "page.png", PixelFormat::RGBA4444, rgba(136, 68, 0, 255)},
        {"plain.png", "plain.png", PixelFormat::RGB565, rgba(99, 101, 198, 255)},
        {"odd.png", "odd.png", PixelFormat::RGBA8888, rgba(100, 100, 200, 255)},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create(c.image);
        ASSERT_NE(sprite, nullptr) << c.image;
        sprite->setScale(8);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        Director::getInstance()->runWithScene(scene);
        Texture2D* texture = cache()->textureForKey(c.file);
        ASSERT_EQ(texture, sprite->getTexture()) << c.image;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.image;
        EXPECT_EQ(texture->byteSize(), 64u * bytesPerPixel(c.format)) << c.image;
        drawFrame();
        EXPECT_EQ(pixelAt(100, 100), c.shown) << c.image;
        // The format holds over a context loss: the file is decoded and packed again.
        host().loseContext();
        ASSERT_TRUE(host().recreateContext());
        drawFrame();
        EXPECT_EQ(pixelAt(100, 100), c.shown) << c.image << " after a context loss";
    }
    EXPECT_EQ(cache()->pageBytes(), 64u * 2);
    cache()->removeAllTextures();
}

// Made while a PendingLoads scope is open, an image's texture has its size at once and its
// pixels later, from the workers; files that cannot be found still fail at once, and one whose
// pixels cannot be decoded ends clear.
TEST_F(RegionIndexTest, APendingTextureHasItsSizeAtOnceAndItsPixelsFromTheWorkers) {
    namespace fs = std::filesystem;
    const ScratchRoot scratch("cf-pending");
    const fs::path& dir = scratch.dir();
    std::vector<std::uint8_t> red(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    ASSERT_TRUE(writePng((dir / "red.png").string(), 8, 8, red.data()));
    // A header that reads, and no image data after it.
    ASSERT_TRUE(writePng((dir / "cut.png").string(), 8, 8, red.data()));
    fs::resize_file(dir / "cut.png", 40);
    scratch.use();
    enginetest::LogCapture log;
    Ref<Sprite> shown, cut;
    {
        TextureCache::PendingLoads later;
        shown = Sprite::create("red.png");
        cut = Sprite::create("cut.png");
        EXPECT_EQ(Sprite::create("missing.png"), nullptr);
        EXPECT_TRUE(log.contains("\"missing.png\" not found"));
    }
    ASSERT_NE(shown.get(), nullptr);
    ASSERT_NE(cut.get(), nullptr);
    EXPECT_TRUE(shown->getTexture()->isPending());
    EXPECT_EQ(shown->getTexture()->getContentSize(), Size(8, 8));
    EXPECT_TRUE(cache()->hasPendingLoads());
    // Drawn before its pixels come, it shows nothing over what is behind it (no black box).
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
    for (auto [sprite, x] : {std::pair{shown.get(), 100.0f}, std::pair{cut.get(), 300.0f}}) {
        sprite->setScale(8);
        sprite->setPosition(x, 100);
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    drawFrame();
    EXPECT_EQ(pixelAt(100, 100), rgba(0, 0, 255, 255));
    // The frames upload what the workers finish, one file a frame.
    for (int i = 0; i < 500 && shown->getTexture()->isPending(); ++i) {
        cache()->uploadDecodedPages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(shown->getTexture()->isPending());
    cache()->finishPendingLoads();
    EXPECT_FALSE(cache()->hasPendingLoads());
    EXPECT_FALSE(cut->getTexture()->isPending());
    EXPECT_TRUE(log.contains("\"cut.png\" cannot be loaded; it is shown clear"));

    drawFrame();
    EXPECT_EQ(pixelAt(100, 100), rgba(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(300, 100), rgba(0, 0, 255, 255)) << "the picture that failed stays clear";
    cache()->removeAllTextures();
}

// atlas.png is 128 x 128 (64 KiB of RGBA), fontpage.png 300 x 300 (351.6 KiB): a budget of
// 400,000 bytes holds either, not both.
class PageBudgetTest : public RegionIndexTest {
protected:
    static constexpr std::size_t kAtlas = 128 * 128 * 4, kFontPage = 300 * 300 * 4;
    void SetUp() override {
        RegionIndexTest::SetUp();
        ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
        cache()->setPageBudget(400000);
    }
    void TearDown() override {
        cache()->setPageBudget(TextureCache::kDefaultPageBudgetMB << 20);
        cache()->setPagesAheadFirst({});
        RegionIndexTest::TearDown();
    }
};

TEST_F(PageBudgetTest, AnUnusedPageMakesRoomAndAPageInUseNeverDoes) {
    ASSERT_NE(cache()->regionForImage("carrot.png"), nullptr);
    AutoreleasePool::current().drain();
    ASSERT_EQ(cache()->pageBytes(), kAtlas);

    // Nothing draws from the atlas: the font page takes its room, and says so.
    enginetest::LogCapture log;
    ASSERT_NE(cache()->regionForImage("digits_0.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("atlas.png"), nullptr);
    EXPECT_EQ(cache()->pageBytes(), kFontPage);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("\"atlas.png\" let go") != std::string::npos;
    }));

    // A sprite shows the font page: the atlas comes back over the budget, nothing is let go.
    Ref<Sprite> digits(Sprite::create("digits_0.png"));
    ASSERT_NE(digits.get(), nullptr);
    Ref<Sprite> carrot(Sprite::create("carrot.png"));
    ASSERT_NE(carrot.get(), nullptr);
    EXPECT_EQ(cache()->pageBytes(), kAtlas + kFontPage);
    EXPECT_EQ(cache()->textureForKey("fontpage.png"), digits->getTexture());
    // A page loaded again draws as before.
    EXPECT_EQ(carrot->getTextureRect(), Rect(0, 48, 64, 64));
}

TEST_F(PageBudgetTest, DecodingAheadTakesThePreferredPagesFirstAndStopsAtTheBudget) {
    struct Case {
        std::vector<std::string> first;
        std::size_t budget;
        bool atlas, fontPage;
    } cases[] = {
        {{}, 400000, true, false},                // index order: the atlas, then no room
        {{"digits_0.png"}, 400000, false, true},  // the font page first, then no room
        {{}, kAtlas + kFontPage, true, true},
        {{}, kAtlas - 1, false, false},
    };
    for (const Case& c : cases) {
        cache()->removeAllTextures();
        ASSERT_TRUE(cache()->addImageRegionIndexList("pageindex.plist"));
        cache()->setPageBudget(c.budget);
        cache()->setPagesAheadFirst(c.first);
        cache()->decodePagesInBackground();
        EXPECT_EQ(cache()->isDecodingInBackground("atlas.png"), c.atlas) << c.budget;
        EXPECT_EQ(cache()->isDecodingInBackground("fontpage.png"), c.fontPage) << c.budget;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using testsupport::rgba;

namespace {

class RendererTest : public testsupport::RenderTest {
protected:
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    const FrameStats& stats() { return host().renderer()->lastFrameStats(); }
};

// Up to a full batch in one draw call; the quad after it starts the next. Sprites under a
// plain parent take their quads one by one from the batch, those under a turned parent reserve
// them: both must stop at the batch's end.
TEST_F(RendererTest, ConsecutiveSpritesSharingTextureAndBlendGoOutInOneDrawCallPerFullBatch) {
    constexpr int kFull = Renderer::kMaxBatchQuads;
    struct Case {
        int sprites;
        float parentTurn;
        int drawCalls;
    };
    const Case cases[] = {{50, 0, 1}, {kFull, 0, 1}, {kFull + 1, 0, 2}, {kFull + 1, 30, 2}};
    for (const Case& c : cases) {
        Scene* scene = runScene();
        Node* parent = Node::create();
        parent->setRotation(c.parentTurn);
        scene->addChild(parent);
        for (int i = 0; i < c.sprites; ++i) {
            Sprite* sprite = Sprite::create("carrot.png");
            ASSERT_NE(sprite, nullptr);
            sprite->setPosition(float(10 * (i % 64)), 500);
            parent->addChild(sprite);
        }
        drawFrame();
        EXPECT_EQ(stats().drawCalls, c.drawCalls) << c.sprites << " turned " << c.parentTurn;
        EXPECT_EQ(stats().quads, c.sprites);
        EXPECT_EQ(stats().vertexBytes, c.sprites * 64);
    }
}

TEST_F(RendererTest, ATextureOrBlendChangeStartsANewDrawCall) {
    Scene* scene = runScene();
    // carrot, quad, carrot, carrot(additive): four runs of equal state.
    const char* files[] = {"carrot.png", "quad.png", "carrot.png", "carrot.png"};
    for (int i = 0; i < 4; ++i) {
        Sprite* sprite = Sprite::create(files[i]);
        sprite->setPosition(100, 100);
        if (i == 3) sprite->setBlendFunc(BlendFunc::additive());
        scene->addChild(sprite);
    }
    drawFrame();
    EXPECT_EQ(stats().drawCalls, 4);
}

// Batches are matched by one word of texture and blend; factors too large for it must still
// batch only with their equals, and never with a keyed blend.
TEST_F(RendererTest, BlendFunctionsBeyondTheBatchKeyStillBatchOnlyWithTheirEquals) {
    Scene* scene = runScene();
    const BlendFunc large1{GL_ONE, 0x10000}, large2{GL_ONE, 0x10001};
    // {large1}, {large2, large2}, {premultiplied, premultiplied}, {large2}
    const BlendFunc blends[] = {
        large1, large2, large2, BlendFunc::premultiplied(), BlendFunc::premultiplied(), large2};
    for (BlendFunc blend : blends) {
        Sprite* sprite = Sprite::create("carrot.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        sprite->setBlendFunc(blend);
        scene->addChild(sprite);
    }
    // Batched and counted only: GL would refuse those factors.
    host().renderer()->setGLSubmission(false);
    drawFrame();
    host().renderer()->setGLSubmission(true);
    EXPECT_EQ(stats().drawCalls, 4);
    EXPECT_EQ(stats().quads, 6);
}

// A sprite keeps its vertex colour beside its displayed colour and opacity: every way those
// change (its own setters, a parent's cascade, leaving the parent) must reach the quad.
TEST_F(RendererTest, ASpritesQuadColourFollowsEveryChangeOfItsDisplayedColourAndOpacity) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    scene->addChild(parent);
    Sprite* sprite = Sprite::create("carrot.png");
    ASSERT_NE(sprite, nullptr);
    parent->addChild(sprite);
    const std::function<void()> changes[] = {
        [&] { sprite->setOpacity(100); },
        [&] {
            sprite->setColor(Color3B{200, 10, 90});
        },
        [&] { parent->setOpacity(128); },
        [&] {
            parent->setColor(Color3B{255, 128, 0});
        },
        [&] { parent->setCascadeOpacityEnabled(false); },
        [&] { sprite->removeFromParent(false); },
    };
    Ref<Sprite> hold(sprite);
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const Color4B expected =
            premultipliedColor(sprite->getDisplayedColor(), sprite->getDisplayedOpacity());
        const Quad quad = sprite->makeQuad(AffineTransform());
        for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
            EXPECT_TRUE(v->color == expected) << "after change " << i;
    }
}

TEST_F(RendererTest, WithGLSubmissionOffBatchesAreCountedAndNothingIsDrawn) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
    drawFrame();
    const std::vector<std::uint8_t> red = host().readPixels();
    Renderer* renderer = host().renderer();
    scene->removeAllChildren();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::create("carrot.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
    }
    // An off-screen image drawn and cleared with GL off must not touch GL either.
    Ref<RenderTexture> image(RenderTexture::create(16, 16));
    ASSERT_TRUE(image);
    renderer->setGLSubmission(false);
    drawFrame();
    image->beginWithClear(0, 1, 0, 1);
    image->end();
    renderer->setGLSubmission(true);
    EXPECT_EQ(stats().drawCalls, 2);
    EXPECT_EQ(stats().quads, 4);
    EXPECT_EQ(host().readPixels(), red) << "the last frame drawn with GL stays on screen";
    drawFrame();
    EXPECT_TRUE(testsupport::near(pixelAt(600, 1100), rgba(0, 0, 255, 255)));
}

// Draws green into its image in the first frame it is visited in, as a screen that snapshots
// itself once; later frames only show the image.
class SnapshotOnce : public Node {
public:
    explicit SnapshotOnce(RenderTexture* image) : m_image(image) {}
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        if (!m_taken) {
            m_image->beginWithClear(0, 1, 0, 1);
            m_image->end();
            m_taken = true;
        }
        Node::visit(renderer, parentTransform);
    }

private:
    Ref<RenderTexture> m_image;
    bool m_taken = false;
};

// The test host fills the screen only when a frame is read: that frame must look as a filled
// one does, off-screen images drawn in unfilled frames included.
TEST_F(RendererTest, AFrameReadOnDemandLooksAsAFilledFrame) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
    Ref<RenderTexture> image(RenderTexture::create(64, 64));
    ASSERT_TRUE(image);
    Ref<SnapshotOnce> snapshot(new SnapshotOnce(image.get()));
    snapshot->autorelease();
    scene->addChild(snapshot.get());
    image->setPosition(320, 568);
    scene->addChild(image.get());
    Renderer* renderer = host().renderer();
    drawFrame();
    drawFrame();
    EXPECT_TRUE(renderer->isScreenStale());
    const std::vector<std::uint8_t> onDemand = host().readPixels();
    EXPECT_FALSE(renderer->isScreenStale());
    EXPECT_EQ(stats().drawCalls, 2);
    EXPECT_TRUE(testsupport::near(pixelAt(320, 568), rgba(0, 255, 0, 255)));
    EXPECT_TRUE(testsupport::near(pixelAt(600, 1100), rgba(0, 0, 255, 255)));

    host().setScreenOnDemand(false);
    drawFrame();
    EXPECT_FALSE(renderer->isScreenStale());
    EXPECT_EQ(host().readPixels(), onDemand);
    host().setScreenOnDemand(true);
}

TEST_F(RendererTest, DesignAreaIsStretchedOverTheFramebuffer) {
    Scene* scene = runScene();
    // Red in the lower left quarter of the design area, green in the upper right.
    scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 320, 568));
    LayerColor* green = LayerColor::create(Color4B{0, 255, 0, 255}, 320, 568);
    green->setPosition(320, 568);
    scene->addChild(green);
    drawFrame();
    EXPECT_EQ(pixelAt(10, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(310, 560), rgba(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(330, 580), rgba(0, 255, 0, 255));
    EXPECT_EQ(pixelAt(630, 1130), rgba(0, 255, 0, 255));
    EXPECT_EQ(pixelAt(630, 10), rgba(0, 0, 0, 255));
}

TEST_F(RendererTest, MissingOrBrokenImageIsALoggedErrorAndNoSprite) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) lines.push_back(line);
    });
    EXPECT_EQ(TextureCache::getInstance()->addImage("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("not-an-image.png"), nullptr);
    setLogSink(previous);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("missing.png"), std::string::npos);
    EXPECT_NE(lines.back().find("not-an-image.png"), std::string::npos);
}

TEST_F(RendererTest, TextureCacheLoadsOnceAndRemoves) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* first = cache->addImage("tiles.jpg");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage("tiles.jpg"), first);
    EXPECT_EQ(first->getPixelsWide(), 64);
    EXPECT_EQ(cache->textureForKey("tiles.jpg"), first);
    cache->removeTextureForKey("tiles.jpg");
    EXPECT_EQ(cache->textureForKey("tiles.jpg"), nullptr);
}

}  // namespace

namespace {

class ContextLossTest : public testsupport::RenderTest {};

TEST_F(ContextLossTest, TexturesFromFilesAndPixelsComeBack) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Sprite* sprite = Sprite::create("quad.png");
    sprite->setScale(4);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    drawFrame();
    const std::uint32_t red = rgba(255, 0, 0, 255);
    EXPECT_EQ(pixelAt(50, 150), red);
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    drawFrame();
    EXPECT_EQ(pixelAt(50, 150), red);
}

}  // namespace

namespace {

class StatsTest : public testsupport::RenderTest {};

TEST_F(StatsTest, TheDirectorsFlagSwitchesTheStatisticsOverlay) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    Director::getInstance()->runWithScene(scene);
    drawFrame();
    EXPECT_EQ(host().renderer()->lastFrameStats().drawCalls, 1);
    Director::getInstance()->setDisplayStats(true);
    drawFrame();
    // The overlay is one more batch of solid quads, on a dark shade in the lower left.
    EXPECT_EQ(host().renderer()->lastFrameStats().drawCalls, 2);
    EXPECT_NE(pixelAt(140, 2), rgba(255, 255, 255, 255));
    Director::getInstance()->setDisplayStats(false);
    drawFrame();
    EXPECT_EQ(pixelAt(140, 2), rgba(255, 255, 255, 255));
}

// A kept screen draws only where a frame differs from the last one; every picture must be the
// one a frame drawn in full gives. Each step changes the scene, then the frame is read.
TEST_F(RendererTest, AKeptScreenRedrawsOnlyWhatChangedAndLooksAsAFullFrame) {
    struct Step {
        const char* what;
        std::function<void(Sprite* back, Sprite* moving, Sprite* far)> change;
        bool changesScreen;
    };
    Sprite* swatch = nullptr;  // a texture of its own pixels, made by each run
    const std::uint8_t blue[4 * 4 * 4] = {
        0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255,
        0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255,
        0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255,
        0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const Step steps[] = {
        {"nothing", [](Sprite*, Sprite*, Sprite*) {}, false},
        {"a move", [](Sprite*, Sprite* m, Sprite*) { m->setPosition(140, 220); }, true},
        {"a fade", [](Sprite*, Sprite* m, Sprite*) { m->setOpacity(100); }, true},
        {"a turn", [](Sprite*, Sprite* m, Sprite*) { m->setRotation(30); }, true},
        {"hidden", [](Sprite*, Sprite* m, Sprite*) { m->setVisible(false); }, true},
        {"nothing again", [](Sprite*, Sprite*, Sprite*) {}, false},
        {"shown below",
         [](Sprite*, Sprite* m, Sprite*) {
             m->setVisible(true);
             m->getParent()->reorderChild(m, -1);
         },
         true},
        {"two changes far apart",
         [](Sprite*, Sprite* m, Sprite* f) {
             m->setPosition(120, 200);
             f->setPosition(520, 1000);
         },
         true},
        {"new pixels in the same texture",
         [&](Sprite*, Sprite*, Sprite*) { swatch->getTexture()->initWithPixels(blue, 4, 4); },
         true},
        {"the same texture sampled otherwise",
         [&](Sprite*, Sprite*, Sprite*) { swatch->getTexture()->setAliasTexParameters(); }, true},
        {"another picture",
         [](Sprite* b, Sprite*, Sprite*) {
             b->setTexture(TextureCache::getInstance()->addImage("quad.png"));
         },
         true},
        {"one more in a batch",
         [](Sprite*, Sprite* m, Sprite*) {
             Sprite* more = Sprite::create("carrot.png");
             more->setPosition(300, 600);
             m->getParent()->addChild(more, -1);
         },
         true},
        {"a batch more on top",
         [](Sprite*, Sprite* m, Sprite*) {
             Sprite* more = Sprite::create("quad.png");
             more->setPosition(200, 900);
             m->getParent()->addChild(more);
         },
         true},
        {"a batch less",
         [](Sprite*, Sprite* m, Sprite*) {
             m->getParent()->getChildren().back()->removeFromParent();
         },
         true},
    };
    Renderer* renderer = host().renderer();
    std::vector<std::size_t> areas;
    auto run = [&](bool kept, std::vector<Rect>* redrawn) {
        Scene* scene = runScene();
        Sprite* back = Sprite::create("tiles.jpg");
        Sprite* moving = Sprite::create("carrot.png");
        EXPECT_TRUE(back && moving);
        back->setPosition(320, 568);
        back->setScale(4);
        moving->setPosition(100, 200);
        Sprite* far = Sprite::create("carrot.png");
        far->setPosition(500, 1000);
        scene->addChild(back);
        scene->addChild(moving);
        scene->addChild(far);
        const std::uint8_t red[4 * 4 * 4] = {
            255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
            255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
            255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
            255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        swatch = Sprite::createWithTexture(Texture2D::createWithPixels(red, 4, 4));
        swatch->setPosition(500, 300);
        swatch->setScale(8);
        scene->addChild(swatch);
        renderer->setScreenKept(kept);
        drawFrame();
        host().readPixels();
        std::vector<std::vector<std::uint8_t>> pictures;
        for (const Step& step : steps) {
            step.change(back, moving, far);
            const std::uint64_t version = renderer->screenVersion();
            drawFrame();
            pictures.push_back(host().readPixels());
            if (!redrawn) continue;
            redrawn->push_back(renderer->lastRedrawnArea());
            areas.push_back(renderer->lastRedrawnAreaCount());
            EXPECT_EQ(renderer->screenVersion() != version, step.changesScreen) << step.what;
        }
        return pictures;
    };
    std::vector<Rect> redrawn;
    const auto partial = run(true, &redrawn);
    const auto full = run(false, nullptr);
    renderer->setScreenKept(true);
    ASSERT_EQ(partial.size(), full.size());
    const Size win = Director::getInstance()->getWinSize();
    for (std::size_t i = 0; i < partial.size(); ++i) {
        EXPECT_EQ(partial[i], full[i]) << steps[i].what;
        const float area = redrawn[i].size.width * redrawn[i].size.height;
        if (!steps[i].changesScreen) {
            EXPECT_EQ(area, 0) << steps[i].what;
        }
    }
    // A sprite's change redraws about the sprite, not the screen; two far apart, each its own;
    // new pixels in a texture, only where it shows; a quad or a batch that came or went, only
    // where it is or was.
    for (std::size_t i : {1, 8, 9, 11, 12, 13})
        EXPECT_LT(redrawn[i].size.width * redrawn[i].size.height, win.width * win.height / 20)
            << steps[i].what;
    EXPECT_EQ(areas[1], 1u);
    EXPECT_EQ(areas[7], 2u);
}

// While mostly what lies above it changes, the bottom of a kept screen is drawn once into an
// image each changed area starts from, and again where it changes (a move, a sway); a new
// picture in it lets the image go. Every frame must be the one drawn in full.
TEST_F(RendererTest, AKeptScreensSettledBottomComesFromAnImageAndLooksAsAFullFrame) {
    Renderer* renderer = host().renderer();
    const std::uint8_t red[4 * 4 * 4] = {
        255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
        255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
        255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
        128, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0, 128};
    auto run = [&](bool kept) {
        Scene* scene = runScene();
        Sprite* back = Sprite::create("tiles.jpg");
        Sprite* middle = Sprite::create("carrot.png");
        Sprite* top = Sprite::createWithTexture(Texture2D::createWithPixels(red, 4, 4));
        EXPECT_TRUE(back && middle && top);
        back->setPosition(320, 568);
        back->setScale(4);
        middle->setPosition(200, 600);
        middle->setScale(3);
        top->setScale(20);
        scene->addChild(back);
        scene->addChild(middle);
        scene->addChild(top);
        renderer->setScreenKept(kept);
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int frame = 0; frame < 150; ++frame) {
            // The top moves every frame; below it, a move and a new picture, each long after
            // the bottom settled.
            top->setPosition(100.0f + 3.0f * static_cast<float>(frame), 600);
            top->setOpacity(static_cast<std::uint8_t>(155 + frame % 100));
            if (frame == 60) middle->setPosition(320, 420);
            if (frame > 70 && frame < 100)
                middle->setRotation(static_cast<float>(frame % 7) * 3.0f);
            if (frame == 110) back->setTexture(TextureCache::getInstance()->addImage("quad.png"));
            drawFrame();
            pictures.push_back(host().readPixels());
        }
        return pictures;
    };
    const auto partial = run(true);
    const auto full = run(false);
    renderer->setScreenKept(true);
    ASSERT_EQ(partial.size(), full.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < partial.size(); ++i)
        if (partial[i] != full[i] && mismatches++ < 3) ADD_FAILURE() << "frame " << i;
    EXPECT_EQ(mismatches, 0);
}

// Changed areas are drawn each from the frame's clear up: two join when one rectangle over both
// costs little more than the two, and stay apart otherwise, up to the most there may be.
TEST(ChangedAreasTest, AreasJoinWhenOneRectangleCostsLittleMore) {
    struct Case {
        const char* what;
        std::vector<Rect> added;
        std::vector<Rect> expected;  // in any order
    };
    std::vector<Rect> grid;  // as many as there may be, too far apart to join
    for (std::size_t i = 0; i < ChangedAreas::kMost; ++i)
        grid.push_back(
            Rect(160.0f * static_cast<float>(i % 4), 160.0f * static_cast<float>(i / 4), 60, 60));
    std::vector<Rect> gridAndOneMore = grid;
    gridAndOneMore.push_back(Rect(0, 100, 60, 10));
    std::vector<Rect> gridGrown = grid;
    gridGrown[0] = Rect(0, 0, 60, 110);
    const Case cases[] = {
        {"far apart",
         {Rect(0, 0, 10, 10), Rect(500, 500, 10, 10)},
         {Rect(0, 0, 10, 10), Rect(500, 500, 10, 10)}},
        {"a sprite's old and new place",
         {Rect(100, 100, 50, 50), Rect(105, 95, 50, 50)},
         {Rect(100, 95, 55, 55)}},
        {"one inside another", {Rect(0, 0, 100, 100), Rect(10, 10, 5, 5)}, {Rect(0, 0, 100, 100)}},
        {"thin crossing bars stay two",
         {Rect(0, 300, 640, 20), Rect(300, 0, 20, 1136)},
         {Rect(0, 300, 640, 20), Rect(300, 0, 20, 1136)}},
        {"nothing to draw", {Rect(5, 5, 0, 10), Rect(5, 5, 10, -1)}, {}},
        {"a third between two joins them all",
         {Rect(0, 0, 40, 40), Rect(100, 0, 40, 40), Rect(30, 0, 80, 40)},
         {Rect(0, 0, 140, 40)}},
        {"no room left: the one grown least", gridAndOneMore, gridGrown},
    };
    for (const Case& c : cases) {
        ChangedAreas areas;
        for (const Rect& r : c.added) areas.add(r);
        std::vector<Rect> got(areas.rects, areas.rects + areas.count);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (const Rect& r : c.expected)
            EXPECT_NE(std::find(got.begin(), got.end(), r), got.end())
                << c.what << ": no area at " << r.origin.x << ", " << r.origin.y;
    }
}

}  // namespace

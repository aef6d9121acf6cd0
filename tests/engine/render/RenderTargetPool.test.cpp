/*
 * Checks a pool of off-screen images that are reused by exact size. reserve() makes images ahead
 * of time, and acquire() hands out one that nobody else holds or makes a new one. There is no call
 * to give an image back: it becomes free when the outside references are gone, which is why the
 * tests clear their Ref and drain the autorelease pool first. The last test uses the renderer's
 * own pool to follow an idle image through a context loss.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "support/LogCapture.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class RenderTargetPoolTest : public testsupport::RenderTest {
protected:
    RenderTargetPool pool;
    // The pool's images go before the world counts what is left alive.
    void TearDown() override {
        pool.clear();
        RenderTest::TearDown();
    }
};

TEST_F(RenderTargetPoolTest, AFreedImageIsHandedOutAgainResetAndOneInUseNever) {
    pool.reserve(2, 64, 32);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool.freeCount(64, 32), 2u);
    // Counted after reserve(), so an equal count after both acquires proves that neither made a
    // new texture.
    const std::size_t textures = Texture2D::liveTextures().size();

    Ref<RenderTexture> first(pool.acquire(64, 32));
    Ref<RenderTexture> second(pool.acquire(64, 32));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(Texture2D::liveTextures().size(), textures) << "reserved images are reused";
    EXPECT_EQ(pool.freeCount(64, 32), 0u);

    first->setScale(3);
    first->setPosition(10, 20);
    first->getSprite()->setBlendFunc(BlendFunc::replace());
    // Kept only to compare addresses; it holds no reference, so it does not stop the image from
    // becoming free.
    RenderTexture* used = first.get();
    first = nullptr;
    AutoreleasePool::current().drain();
    EXPECT_EQ(pool.freeCount(64, 32), 1u);

    // The second image is still held, so the one just let go is the only free match.
    RenderTexture* again = pool.acquire(64, 32);
    EXPECT_EQ(again, used);
    EXPECT_EQ(again->getScaleX(), 1);
    EXPECT_EQ(again->getPosition(), Vec2(0, 0));
    EXPECT_EQ(again->getSprite()->getBlendFunc(), BlendFunc::premultiplied());
}

TEST_F(RenderTargetPoolTest, SizesAreMatchedAndTheKeptCountIsCapped) {
    Ref<RenderTexture> small(pool.acquire(16, 16));
    Ref<RenderTexture> large(pool.acquire(32, 16));
    ASSERT_TRUE(small && large);
    EXPECT_NE(small.get(), large.get());
    EXPECT_EQ(large->getTexture()->getPixelsWide(), 32);

    std::vector<Ref<RenderTexture>> held;
    // Holding each image keeps it from being reused, so every round needs a new one. Two other
    // sizes are in the pool already, which takes the total past kMaxKept; those beyond the cap are
    // still handed out, just not kept.
    for (std::size_t i = 0; i < RenderTargetPool::kMaxKept + 2; ++i)
        held.emplace_back(pool.acquire(8, 8));
    EXPECT_EQ(pool.size(), RenderTargetPool::kMaxKept);
    for (const auto& target : held) EXPECT_NE(target.get(), nullptr);
}

TEST_F(RenderTargetPoolTest, AnImageThatCannotBeMadeIsNullAndLogged) {
    testsupport::LogCapture log;
    EXPECT_EQ(pool.acquire(0, 10), nullptr);
    EXPECT_TRUE(log.contains("render texture"));
    EXPECT_EQ(pool.size(), 0u);
}

TEST_F(RenderTargetPoolTest, TheRenderersPoolSurvivesAContextLossWithoutWarnings) {
    RenderTargetPool& shared = host().renderer()->renderTargetPool();
    shared.reserve(1, 40, 40);
    Ref<RenderTexture> used(shared.acquire(40, 40));
    used->beginWithClear(1, 0, 0, 1);
    used->end();
    used = nullptr;
    AutoreleasePool::current().drain();
    // Capturing starts after the drawing, so the log covers only the loss and the restore.
    testsupport::LogCapture log;
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    EXPECT_FALSE(log.contains("drawn content lost")) << "an idle pooled image loses nothing";
    Ref<RenderTexture> back(shared.acquire(40, 40));
    ASSERT_TRUE(back);
    EXPECT_NE(back->getTexture()->getName(), 0u);
    // The fixture's TearDown() clears only its own pool, so the renderer's has to be emptied here.
    shared.clear();
}

}  // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/render/BackgroundImageDecoder.h"
#include "engine/render/Image.h"
#include "engine/render/ResourceLookup.h"
#include "engine/render/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class BackgroundDecodeTest : public testsupport::RenderTest {
protected:
    BackgroundImageDecoder::Job job(const std::string& name,
                                    FileAlpha alpha = FileAlpha::Straight) {
        return {name, resolveResourcePath(name), alpha};
    }
};

TEST_F(BackgroundDecodeTest, EveryJobIsTakenOnceWhetherQueuedRunningOrDone) {
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("atlas.png"), job("carrot.png"), job("nine.png")}, 2));
    EXPECT_FALSE(decoder.start({job("quad.png")}, 1)) << "one batch at a time";
    BackgroundImageDecoder::Result result;
    ASSERT_TRUE(decoder.take("nine.png", result));
    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.image.width, 0);
    EXPECT_FALSE(decoder.take("nine.png", result)) << "taken already";
    EXPECT_FALSE(decoder.take("quad.png", result)) << "never queued";
    std::size_t rest = 0;
    while (decoder.isBusy()) {
        for (auto& finished : decoder.takeFinished()) {
            EXPECT_TRUE(finished.ok) << finished.key;
            ++rest;
        }
    }
    EXPECT_EQ(rest, 2u);
}

TEST_F(BackgroundDecodeTest, AnUnreadableFileIsAFailedResultAndALoggedError) {
    testsupport::LogCapture log;
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("not-an-image.png")}, 1));
    BackgroundImageDecoder::Result result;
    ASSERT_TRUE(decoder.take("not-an-image.png", result));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(log.contains("cannot decode"));
}

TEST_F(BackgroundDecodeTest, StoppingDropsWhatIsLeft) {
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("atlas.png"), job("carrot.png"), job("tiles.jpg")}, 1));
    decoder.stop();
    EXPECT_FALSE(decoder.isBusy());
    ASSERT_TRUE(decoder.start({job("quad.png")}, 1)) << "a stopped decoder starts again";
}

TEST_F(BackgroundDecodeTest, PremultipliedFilesAreTakenAsTheyAreStraightOnesMultiplied) {
    Image straight, asStored, raw;
    std::string bytes;
    ASSERT_TRUE(readResource(resolveResourcePath("carrot.png"), bytes));
    ASSERT_TRUE(decodeImage(bytes, raw, nullptr));
    ASSERT_TRUE(decodeImageFile(resolveResourcePath("carrot.png"), FileAlpha::Straight, straight));
    ASSERT_TRUE(
        decodeImageFile(resolveResourcePath("carrot.png"), FileAlpha::Premultiplied, asStored));
    EXPECT_EQ(asStored.rgba, raw.rgba);
    premultiplyAlpha(raw);
    EXPECT_EQ(straight.rgba, raw.rgba);
}

TEST_F(BackgroundDecodeTest, TheCacheUploadsDecodedPagesAndARequestNeverDecodesTwice) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->addImageRegionIndexList("pageindex.plist"));
    cache->decodePagesInBackground();
    // A region asked for at once takes its page from the decoder (waiting if a worker has it).
    ASSERT_NE(cache->regionForImage("carrot.png"), nullptr);
    Texture2D* page = cache->textureForKey("atlas.png");
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 5000 && !cache->textureForKey("fontpage.png"); ++i) {
        cache->uploadDecodedPages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(cache->textureForKey("fontpage.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("atlas.png"), page);
}

TEST_F(BackgroundDecodeTest, PagesFinishedTogetherAreUploadedOneACall) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->addImageRegionIndexList("pageindex.plist"));
    const std::size_t before = cache->textureCount();
    cache->decodePagesInBackground();
    // Two small pages (the third is missing): the workers are done long before this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t uploaded = before;
    for (int i = 0; i < 5000 && uploaded < before + 2; ++i) {
        cache->uploadDecodedPages();
        EXPECT_LE(cache->textureCount(), uploaded + 1) << "call " << i;
        uploaded = cache->textureCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(uploaded, before + 2);
}

}  // namespace

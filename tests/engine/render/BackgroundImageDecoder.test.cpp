#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(BackgroundDecodeTest, AddingWhileBusyQueuesOnlyNewKeysAndEachIsTakenOnce) {
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("atlas.png"), job("carrot.png")}, 1));
    decoder.add({job("carrot.png"), job("nine.png")}, 2);
    std::vector<std::string> taken;
    for (int i = 0; i < 5000 && decoder.isBusy(); ++i) {
        for (auto& finished : decoder.takeFinished()) taken.push_back(finished.key);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<std::string>{"atlas.png", "carrot.png", "nine.png"}));
    // Once the workers ran dry, adding starts them again.
    decoder.add({job("quad.png")}, 1);
    BackgroundImageDecoder::Result result;
    ASSERT_TRUE(decoder.take("quad.png", result));
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(decoder.isBusy());
}

// Waiting for one job hands the others that finish meanwhile to the caller: whichever way each
// job comes out, it comes out once.
TEST_F(BackgroundDecodeTest, WhatFinishesWhileATakeWaitsIsHandedOverOnce) {
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        BackgroundImageDecoder decoder;
        ASSERT_TRUE(decoder.start(
            {job("carrot.png"), job("nine.png"), job("quad.png"), job("atlas.png")}, threads));
        std::vector<std::string> out;
        BackgroundImageDecoder::Result result;
        ASSERT_TRUE(decoder.take("atlas.png", result, [&](BackgroundImageDecoder::Result& other) {
            EXPECT_TRUE(other.ok) << other.key;
            out.push_back(other.key);
        }));
        EXPECT_TRUE(result.ok);
        out.push_back(result.key);
        for (int i = 0; i < 5000 && decoder.isBusy(); ++i) {
            for (auto& finished : decoder.takeFinished()) out.push_back(finished.key);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out,
                  (std::vector<std::string>{"atlas.png", "carrot.png", "nine.png", "quad.png"}));
    }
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

TEST_F(BackgroundDecodeTest, AHostsPixelsStandForTheFileUntilItDeclinesOrTheyDoNotFit) {
    const std::string path = resolveResourcePath("carrot.png");
    Image fromFile;
    ASSERT_TRUE(decodeImageFile(path, FileAlpha::Straight, fromFile));
    // One half-transparent pixel stands for the file; a size that lies falls back to it.
    const Image given{1, 1, {200, 100, 50, 128}};
    struct Case {
        const char* what;
        Image answer;
        bool answers;
        FileAlpha alpha;
        std::vector<std::uint8_t> expected;  // empty: the file's own pixels
    } cases[] = {
        {"straight pixels are multiplied", given, true, FileAlpha::Straight, {100, 50, 25, 128}},
        {"premultiplied ones taken as given",
         given,
         true,
         FileAlpha::Premultiplied,
         {200, 100, 50, 128}},
        {"a host that declines", given, false, FileAlpha::Straight, {}},
        {"pixels short of their size", Image{2, 2, {1, 2, 3, 4}}, true, FileAlpha::Straight, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        setHostDecodedImages([&](const std::string& fullPath, Image& image) {
            asked.push_back(fullPath);
            if (c.answers) image = c.answer;
            return c.answers;
        });
        Image image;
        ASSERT_TRUE(decodeImageFile(path, c.alpha, image)) << c.what;
        EXPECT_EQ(asked, std::vector<std::string>{path}) << c.what;
        EXPECT_EQ(image.rgba, c.expected.empty() ? fromFile.rgba : c.expected) << c.what;
    }
    setHostDecodedImages({});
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

// Start-up queues images by the names screens use: a region queues its page, a plain image its
// file, each once; a name that resolves to no file is left to the request that needs it.
TEST_F(BackgroundDecodeTest, ImagesQueueTheFilesTheyAreDrawnFromOnceAndTheRequestTakesThem) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->addImageRegionIndexList("pageindex.plist"));
    testsupport::LogCapture log;
    cache->decodeImagesInBackground(
        {"carrot.png", "quad.png", "tiles.jpg", "lost.png", "no-such.png", "tiles.jpg"});
    EXPECT_TRUE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_TRUE(cache->isDecodingInBackground("tiles.jpg"));
    for (const char* notAFile :
         {"carrot.png", "quad.png", "lost.png", "lostpage.png", "no-such.png"})
        EXPECT_FALSE(cache->isDecodingInBackground(notAFile)) << notAFile;
    EXPECT_FALSE(cache->isDecodingInBackground("fontpage.png")) << "a page nobody named";
    EXPECT_TRUE(log.lines().empty());

    SpriteFrame* carrot = cache->regionForImage("carrot.png");
    ASSERT_NE(carrot, nullptr);
    EXPECT_EQ(carrot->getTexture(), cache->textureForKey("atlas.png"));
    Texture2D* tiles = cache->addImage("tiles.jpg");
    ASSERT_NE(tiles, nullptr);
    EXPECT_FALSE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_FALSE(cache->isDecodingInBackground("tiles.jpg"));
    // Loaded files are not queued again.
    cache->decodeImagesInBackground({"quad.png", "tiles.jpg"});
    EXPECT_FALSE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_FALSE(cache->isDecodingInBackground("tiles.jpg"));
    EXPECT_EQ(cache->addImage("tiles.jpg"), tiles);
}

}  // namespace

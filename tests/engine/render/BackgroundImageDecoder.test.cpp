/*
 * Exercises image decoding on worker threads and the hand-over of the pixels to textures. The
 * first tests drive the decoder alone: a batch is queued, results are waited for by key or
 * collected as they finish, and each must come out once however the threads are timed. Others
 * compare the two ways of treating a file's alpha and check when a picture held by the host is
 * uploaded by the host itself. The last ones go through the texture cache, which queues files for
 * the decoder and turns results into textures, either when asked for one or a page at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/BackgroundImageDecoder.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/ResourceLookup.h"
#include "engine/render/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class BackgroundDecodeTest : public testsupport::RenderTest {
protected:
    // The name doubles as the key a result is taken by, while the resolved path is what gets read.
    BackgroundImageDecoder::Job job(const std::string& name,
                                    FileAlpha alpha = FileAlpha::Straight) {
        return {name, resolveResourcePath(name), alpha};
    }
};

TEST_F(BackgroundDecodeTest, EveryJobIsTakenOnceWhetherQueuedRunningOrDone) {
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("atlas.png"), job("carrot.png"), job("nine.png")}, 2));
    // A refused start must queue nothing, which the failed take of quad.png below confirms.
    EXPECT_FALSE(decoder.start({job("quad.png")}, 1)) << "one batch at a time";
    BackgroundImageDecoder::Result result;
    // The last of three jobs on two workers may be waiting, running or done by now. take has to
    // deliver it in each of these states.
    ASSERT_TRUE(decoder.take("nine.png", result));
    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.image.width, 0);
    EXPECT_FALSE(decoder.take("nine.png", result)) << "taken already";
    EXPECT_FALSE(decoder.take("quad.png", result)) << "never queued";
    std::size_t rest = 0;
    // isBusy has to stay true while finished results are still untaken. Were it to turn false once
    // the workers stop, this loop could end with fewer than the two results left.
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
    // carrot.png is already in the batch, so only nine.png is new. Queuing it again would show as
    // a fourth name in the list below.
    decoder.add({job("carrot.png"), job("nine.png")}, 2);
    std::vector<std::string> taken;
    // Bounded at 5000 rounds of about a millisecond, so a job that never finishes fails the test
    // instead of hanging it.
    for (int i = 0; i < 5000 && decoder.isBusy(); ++i) {
        for (auto& finished : decoder.takeFinished()) taken.push_back(finished.key);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Workers finish in no fixed order, so the names are sorted before comparing.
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
        // atlas.png is queued last, which gives the others a chance to finish during the wait.
        // Those go to the callback, and takeFinished below collects the ones it did not get. A
        // lost or repeated job would change the sorted list.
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
    // take returns true even though the decode failed: its return value says that the job was
    // known, and result.ok says whether there is an image.
    ASSERT_TRUE(decoder.take("not-an-image.png", result));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(log.contains("cannot decode"));
}

TEST_F(BackgroundDecodeTest, StoppingDropsWhatIsLeft) {
    BackgroundImageDecoder decoder;
    ASSERT_TRUE(decoder.start({job("atlas.png"), job("carrot.png"), job("tiles.jpg")}, 1));
    // Three jobs on one worker and none taken, so there are results or waiting jobs to drop. The
    // decoder must be idle as soon as stop returns.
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
    // Must come before premultiplyAlpha, which changes raw in place. Up to here raw holds the
    // pixels just as the file stores them, and from then on what a straight file should turn into.
    EXPECT_EQ(asStored.rgba, raw.rgba);
    premultiplyAlpha(raw);
    EXPECT_EQ(straight.rgba, raw.rgba);
}

TEST_F(BackgroundDecodeTest, AHostsPictureIsUploadedByTheHostOnlyWhereNothingIsOwedToIt) {
    const std::string path = resolveResourcePath("carrot.png");
    Image fromFile;
    ASSERT_TRUE(decodeImageFile(path, FileAlpha::Straight, fromFile));
    // The host's picture is 2 x 1, so the texture's size tells whose pixels it holds.
    const std::uint8_t hostPixels[8] = {200, 100, 50, 255, 10, 20, 30, 255};
    constexpr PixelFormat kFull = PixelFormat::RGBA8888;
    // Two uploads mean one at creation and one at the reload. In the last case the host is asked
    // both times and fails both times, so the texture falls back to the file and has the file's
    // size. Where the pixels would still need multiplying or converting to a smaller format, the
    // host is not asked to upload at all.
    struct Case {
        const char* what;
        bool holds, opaque;
        FileAlpha alpha;
        PixelFormat format;
        bool uploadWorks;
        int uploads;  // asked of the host, the reload's included
        bool hostsPixels;
    } cases[] = {
        {"an opaque picture", true, true, FileAlpha::Straight, kFull, true, 2, true},
        {"a premultiplied file", true, false, FileAlpha::Premultiplied, kFull, true, 2, true},
        {"a translucent picture owed its multiplication", true, false, FileAlpha::Straight, kFull,
         true, 0, false},
        {"a picture kept at two bytes a pixel", true, true, FileAlpha::Straight,
         PixelFormat::RGBA4444, true, 0, false},
        {"a file the host does not hold", false, true, FileAlpha::Straight, kFull, true, 0, false},
        {"an upload that fails", true, true, FileAlpha::Straight, kFull, false, 2, false},
    };
    for (const Case& c : cases) {
        int uploads = 0;
        GLint bound = 0;
        // The first callback says whether the host holds the file and gives its size and opacity;
        // the second uploads the pixels.
        setHostImages({[&](const std::string& fullPath, HostImage& image) {
                           if (!c.holds || fullPath != path) return false;
                           image = HostImage{2, 1, c.opaque};
                           return true;
                       },
                       [&](const std::string& fullPath, GLuint name) {
                           EXPECT_EQ(fullPath, path) << c.what;
                           ++uploads;
                           // The host uploads into whatever texture is bound, so the new one must
                           // already be bound when this runs.
                           glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
                           EXPECT_EQ(static_cast<GLuint>(bound), name) << c.what;
                           if (!c.uploadWorks) return false;
                           glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA,
                                        GL_UNSIGNED_BYTE, hostPixels);
                           return true;
                       }});
        {
            testsupport::LogCapture log;  // the failing upload's warning
            Ref<Texture2D> texture(Texture2D::createWithFile(path, c.alpha, c.format));
            ASSERT_TRUE(texture) << c.what;
            EXPECT_EQ(texture->getPixelsWide(), c.hostsPixels ? 2 : fromFile.width) << c.what;
            EXPECT_EQ(texture->getPixelsHigh(), c.hostsPixels ? 1 : fromFile.height) << c.what;
            // With no upload bound is still 0, so there is no name to compare.
            if (uploads && c.uploadWorks) {
                EXPECT_EQ(static_cast<GLuint>(bound), texture->getName()) << c.what;
            }
            // A lost context brings the texture back the same way.
            ASSERT_TRUE(texture->reload()) << c.what;
            EXPECT_EQ(texture->getPixelsWide(), c.hostsPixels ? 2 : fromFile.width) << c.what;
        }
        EXPECT_EQ(uploads, c.uploads) << c.what;
    }
    // The callbacks refer to locals of the loop above, so they must not stay registered after it.
    setHostImages({});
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
    // The uploads in the loop must not replace a page that was already taken for a request:
    // pointers handed out earlier have to stay valid.
    EXPECT_EQ(cache->textureForKey("atlas.png"), page);
}

TEST_F(BackgroundDecodeTest, PagesFinishedTogetherAreUploadedOneACall) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->addImageRegionIndexList("pageindex.plist"));
    // Compared as a difference, because the cache may already hold textures.
    const std::size_t before = cache->textureCount();
    cache->decodePagesInBackground();
    // Two small pages (the third is missing): the workers are done long before this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t uploaded = before;
    for (int i = 0; i < 5000 && uploaded < before + 2; ++i) {
        cache->uploadDecodedPages();
        // With both pages ready, a call that uploaded all it found would raise the count by two
        // and fail here. Starting from 0, the count may only go 0, 1, 2.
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
    // carrot.png and quad.png also exist as files, but as regions they queue their page instead.
    // tiles.jpg is no region and queues itself, once although named twice. The two names without a
    // file queue nothing.
    cache->decodeImagesInBackground(
        {"carrot.png", "quad.png", "tiles.jpg", "lost.png", "no-such.png", "tiles.jpg"});
    EXPECT_TRUE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_TRUE(cache->isDecodingInBackground("tiles.jpg"));
    for (const char* notAFile :
         {"carrot.png", "quad.png", "lost.png", "lostpage.png", "no-such.png"})
        EXPECT_FALSE(cache->isDecodingInBackground(notAFile)) << notAFile;
    EXPECT_FALSE(cache->isDecodingInBackground("fontpage.png")) << "a page nobody named";
    // Names that lead to no file are passed over silently at this stage.
    EXPECT_TRUE(log.lines().empty());

    SpriteFrame* carrot = cache->regionForImage("carrot.png");
    ASSERT_NE(carrot, nullptr);
    EXPECT_EQ(carrot->getTexture(), cache->textureForKey("atlas.png"));
    Texture2D* tiles = cache->addImage("tiles.jpg");
    ASSERT_NE(tiles, nullptr);
    // The requests above took both results from the decoder, so neither file counts as being
    // decoded any more.
    EXPECT_FALSE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_FALSE(cache->isDecodingInBackground("tiles.jpg"));
    // Loaded files are not queued again.
    cache->decodeImagesInBackground({"quad.png", "tiles.jpg"});
    EXPECT_FALSE(cache->isDecodingInBackground("atlas.png"));
    EXPECT_FALSE(cache->isDecodingInBackground("tiles.jpg"));
    // The same texture comes back, so queuing a loaded file again did not make a second copy.
    EXPECT_EQ(cache->addImage("tiles.jpg"), tiles);
}

}  // namespace

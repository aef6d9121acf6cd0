#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/gallery/GalleryScene.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class GalleryTest : public testsupport::RenderTest {};

TEST_F(GalleryTest, EveryNodeTypeMatchesTheReferenceScreenshot) {
    Scene* scene = gallery::createGalleryScene();
    ASSERT_NE(scene, nullptr);
    Director::getInstance()->runWithScene(scene);
    drawFrame();
    EXPECT_TRUE(testsupport::matchesReference("gallery", host().readPixels(), host().width(),
                                              host().height()));
    // One colour layer, sprites, labels and atlas regions still fit the draw-call budget.
    EXPECT_LE(host().renderer()->lastFrameStats().drawCalls, 50);
}

TEST_F(GalleryTest, AfterContextLossAndRestoreTheFrameIsTheSame) {
    Director::getInstance()->runWithScene(gallery::createGalleryScene());
    drawFrame();
    std::vector<std::uint8_t> before = host().readPixels();

    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    drawFrame();
    std::vector<std::uint8_t> after = host().readPixels();
    EXPECT_TRUE(before == after);
    EXPECT_TRUE(testsupport::matchesReference("gallery", after, host().width(), host().height()));
}

}  // namespace

namespace {

// A resource folder without the gallery's images (the game's own folder, say) must give a
// sparser scene and logged errors, not a crash.
TEST_F(GalleryTest, MissingImagesAreLoggedNotFollowed) {
    FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/tests/fixtures/plist");
    std::vector<std::string> errors;
    LogSink previous = setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    Scene* scene = gallery::createGalleryScene();
    setLogSink(previous);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(errors.empty());
    Director::getInstance()->runWithScene(scene);
    drawFrame();
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CarrotSeedlingTypeManager.h"
#include "StatusTypeManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "platform/headless/HeadlessHost.h"
#include "support/LogCapture.h"
#include "support/RenderTestSupport.h"
#include "support/TestWorld.h"

namespace pieces_test {

constexpr float kFrame = 1.0f / 60.0f;

/// Frames of 1/60 s in `seconds`, rounded to the nearest frame.
inline int framesIn(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

/// Logic test on the fixture tables: the small fixture tables and images come first on the
/// search path (then the shipped resources); every test starts with a fresh director and
/// steps it at 1/60 s without drawing.
class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetDirector();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(CF_SOURCE_DIR);
        files.removeAllSearchPaths();
        files.addSearchPath("tests/fixtures/pieces");
        files.addSearchPath("resources");
        StatusTypeManager::resetForTesting();
        CarrotSeedlingTypeManager::resetForTesting();
    }
    void TearDown() override { testsupport::resetDirector(); }

    /// Runs whole frames of 1/60 s through the director.
    virtual void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    void runSeconds(float seconds) { runFrames(framesIn(seconds)); }
};

/// Scene test on the real renderer: the process's off-screen GL host (half the design size
/// in pixels); frames are drawn.
class SceneTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        hostUsed() = true;
        ASSERT_NE(host().renderer(), nullptr) << "no off-screen GL context";
        engine::Director::getInstance()->setRenderer(host().renderer());
    }
    void TearDown() override {
        PiecesTest::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    /// Ends every scene and clears the director, keeping the renderer.
    void resetDirector() {
        testsupport::resetDirector();
        engine::Director::getInstance()->setRenderer(host().renderer());
    }
    void runFrames(int frames) override { host().step(frames); }
    static platform::HeadlessHost& host() { return testsupport::headlessHost(); }

public:
    /// Whether a scene test of this process started the GL host.
    static bool& hostUsed() {
        static bool used = false;
        return used;
    }
};

using LogCapture = testsupport::LogCapture;

}  // namespace pieces_test

namespace pieces_test {

struct Pixel {
    int r, g, b, a;
};

/// The drawn pixel under design point (x, y) of a frame read from the host (rows top first).
inline Pixel pixelAt(const std::vector<std::uint8_t>& frame, int width, int height, float x,
                     float y) {
    int column = static_cast<int>(x * width / 640.0f);
    int row = height - 1 - static_cast<int>(y * height / 1136.0f);
    std::size_t at = (static_cast<std::size_t>(row) * width + column) * 4;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

/// Sends one tap (down and up) at `location` through the touch dispatcher.
void tapAt(engine::Vec2 location);

}  // namespace pieces_test

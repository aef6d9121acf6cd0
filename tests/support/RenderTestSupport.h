#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "support/TestWorld.h"

namespace testsupport {

/// The off-screen host shared by every GL test of the process (320 x 568 pixels: half the
/// design size, so the exact-fit stretch is exercised). Started on first use.
platform::HeadlessHost& headlessHost();

/// In the test world, with the resource root at tests/fixtures/render and the director
/// drawing on the shared off-screen host.
class RenderTest : public TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;
    platform::HeadlessHost& host() { return headlessHost(); }
    /// Draws one frame of the running scene.
    void drawFrame() { host().step(1); }
    /// RGBA of the pixel at design point (x, y) of the last frame.
    std::uint32_t pixelAt(float x, float y);
};

/// Compares `pixels` against tests/fixtures/screenshots/<name>.png. Channels may differ by
/// up to `tolerance`, on at most `allowedBadPixels` pixels. On a mismatch it writes
/// screenshot-diff/<name>.png (the actual frame) and <name>-diff.png under the working
/// directory. With CF_UPDATE_SCREENSHOTS=1 in the environment it writes the reference.
::testing::AssertionResult matchesReference(const std::string& name,
                                            const std::vector<std::uint8_t>& pixels, int width,
                                            int height, int tolerance = 8,
                                            int allowedBadPixels = 40);

inline std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
}
/// True when every channel of two packed colours differs by at most `tolerance`.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3);

}  // namespace testsupport

/*
 * Gives render tests one lazily started off-screen host, a pixel lookup in design coordinates, and
 * a comparison of a whole frame with a stored PNG. The host sits in a function-local static, so
 * the fixture's methods all work on the same one. SetUp starts it before handing its renderer to
 * the director, and TearDown leaves the rest to the base class's world reset. What the first start
 * creates is added to the leak baseline, which keeps the test that triggered it from being blamed.
 */
#include "support/RenderTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/TestWorld.h"

namespace testsupport {

platform::HeadlessHost& headlessHost() {
    static platform::HeadlessHost host;
    if (!host.isStarted()) {
        // Tests read few of the frames they run: only those are filled (readPixels).
        host.setScreenOnDemand(true);
        const long before = engine::Object::liveObjectCount();
        // ADD_FAILURE records the failure without returning, so the caller still gets a host whose
        // start failed.
        if (!host.start(320, 568)) ADD_FAILURE() << "no off-screen GL context";
        // The renderer's own objects, made by the run's first start, live beyond the test that
        // made them; a test that stops and starts the host again answers for what it makes.
        static bool first = true;
        // If 40 objects were alive before the start and 52 after it, the baseline grows by 12.
        if (first) keptForTheRun(engine::Object::liveObjectCount() - before);
        first = false;
        // The renderer keeps window images for reuse; a test's images go back with its world.
        static const bool registered = (addWorldReset([] {
                                            // The lambda captures nothing, since a static needs no
                                            // capture, and so converts to the plain function
                                            // pointer a reset must be. The static flag keeps a
                                            // restarted host from registering it twice.
                                            if (host.renderer())
                                                host.renderer()->renderTargetPool().clear();
                                        }),
                                        true);
        static_cast<void>(registered);
    }
    return host;
}

void RenderTest::SetUp() {
    platform::HeadlessHost& h = headlessHost();
    engine::FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) +
                                                     "/tests/fixtures/render");
    engine::Director::getInstance()->setRenderer(h.renderer());
}

void RenderTest::TearDown() {
    // The renderer outlives the test, so a stats display left on would show up in the next test's
    // frames.
    if (host().renderer()) host().renderer()->setDisplayStats(false);
    TestWorld::TearDown();
}

std::uint32_t RenderTest::pixelAt(float x, float y) {
    std::vector<std::uint8_t> pixels = host().readPixels();
    int px = static_cast<int>(x / 640.0f * host().width());
    // Design y grows upwards from the bottom, while rows are counted from the top, hence the flip.
    // On a 320 x 568 host, design point (320, 568) gives px 160 and py 567 - 284 = 283.
    int py = host().height() - 1 - static_cast<int>(y / 1136.0f * host().height());
    // Points on the far edges fall outside: y = 1136 gives py -1 and x = 640 gives px 320, and
    // both return 0.
    if (px < 0 || py < 0 || px >= host().width() || py >= host().height()) return 0;
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * host().width() + px) * 4];
    return rgba(p[0], p[1], p[2], p[3]);
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Widened to int so the difference can go negative before abs. With tolerance 3, channels
        // 0x20 and 0x23 match, 0x20 and 0x24 do not.
        int ca = static_cast<int>((a >> shift) & 0xff);
        int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

::testing::AssertionResult matchesReference(const std::string& name,
                                            const std::vector<std::uint8_t>& pixels, int width,
                                            int height, int tolerance, int allowedBadPixels) {
    std::string reference =
        std::string(CF_SOURCE_DIR) + "/tests/fixtures/screenshots/" + name + ".png";
    const char* update = std::getenv("CF_UPDATE_SCREENSHOTS");
    // Only the exact value 1 selects this mode, which returns before any comparison.
    if (update && std::string(update) == "1") {
        engine::writePng(reference, width, height, pixels.data());
        return ::testing::AssertionSuccess() << "reference written";
    }
    std::string bytes;
    engine::Image expected;
    if (!engine::readWholeFile(reference, bytes) ||
        !engine::decodeImage(bytes, expected, nullptr)) {
        return ::testing::AssertionFailure()
               << "no reference " << reference << " (set CF_UPDATE_SCREENSHOTS=1 to write it)";
    }
    // The loop below uses one offset for both buffers, so the sizes have to agree first.
    if (expected.width != width || expected.height != height) {
        return ::testing::AssertionFailure()
               << "reference is " << expected.width << "x" << expected.height << ", frame is "
               << width << "x" << height;
    }
    std::vector<std::uint8_t> diff(pixels.size(), 0);
    int bad = 0, worst = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A pixel is judged by its largest channel difference, not the sum, and counts once:
        // differences 3, 9, 0, 0 at tolerance 8 make one bad pixel.
        int pixelWorst = 0;
        for (int c = 0; c < 4; ++c) {
            int d = std::abs(int(pixels[i + c]) - int(expected.rgba[i + c]));
            if (d > pixelWorst) pixelWorst = d;
        }
        if (pixelWorst > worst) worst = pixelWorst;
        bool off = pixelWorst > tolerance;
        if (off) ++bad;
        // Bad pixels in red over a faint copy of the frame.
        diff[i] = off ? 255 : pixels[i] / 4;
        diff[i + 1] = off ? 0 : pixels[i + 1] / 4;
        diff[i + 2] = off ? 0 : pixels[i + 2] / 4;
        // Opaque whatever the frame's alpha, so the diff stays visible in a viewer.
        diff[i + 3] = 255;
    }
    if (bad <= allowedBadPixels) return ::testing::AssertionSuccess();
    ::mkdir("screenshot-diff", 0755);
    engine::writePng("screenshot-diff/" + name + ".png", width, height, pixels.data());
    engine::writePng("screenshot-diff/" + name + "-diff.png", width, height, diff.data());
    return ::testing::AssertionFailure()
           << bad << " pixels differ by more than " << tolerance << " (worst " << worst
           << "); see screenshot-diff/" << name << "-diff.png in the test directory";
}

}  // namespace testsupport

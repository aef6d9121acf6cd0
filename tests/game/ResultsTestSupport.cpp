/*
 * Prepares the results tests with shipped assets, a fixed clock and seed, an empty player record
 * and recorded sounds, and gives them helpers for touches and object counts. SetUp() replaces the
 * base class's search paths before it loads anything through them, and TearDown() undoes the
 * shared state, ending with the base class.
 */
#include "ResultsTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "TableFixture.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"

namespace results_test {

void ResultsTest::SetUp() {
    SceneTest::SetUp();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.removeAllSearchPaths();
    files.addSearchPath("resources");
    ASSERT_TRUE(engine::TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist"));
    resetTableManagers();
    m_storeDirectory = testsupport::storeFolder();
    engine::DeviceClock::getInstance().setFixedTime(1394193600);  // 2014-03-07 12:00 UTC
    UserDataManager::resetForTesting();
    auto sounds = std::make_unique<engine::RecordingSoundBackend>();
    // Taken before the move, which empties the unique_ptr; the engine owns the backend from then
    // on.
    m_sounds = sounds.get();
    engine::SoundEngine::getInstance().setBackend(std::move(sounds));
    engine::RandomSource::getInstance().setSeed(11);
}

void ResultsTest::TearDown() {
    // The scenes end first, while the record and the sound backend they may use are still in
    // place.
    engine::Director::getInstance()->reset();
    UserDataManager::resetForTesting();
    // Destroys the backend that m_sounds points to, so takeSounds() must not be called after this.
    engine::SoundEngine::getInstance().setBackend(
        std::make_unique<engine::RecordingSoundBackend>());
    engine::DeviceClock::getInstance().useRealClock();
    resetTableManagers();
    SceneTest::TearDown();
}

std::vector<std::string> ResultsTest::takeSounds() { return m_sounds->takeCalls(); }

bool ResultsTest::playedEffect(const std::vector<std::string>& calls, const std::string& file) {
    for (const std::string& call : calls) {
        // The space after the name makes it match in full: asking for "a.mp3" does not accept
        // "a.mp3x".
        if (call.rfind("playEffect ", 0) == 0 &&
            call.find("file=" + file + " ") != std::string::npos)
            return true;
    }
    return false;
}

// Down, move and up must pass the same finger number to count as one touch; the default is 3 for
// all of them.
void ResultsTest::touchDown(engine::Vec2 at, int finger) {
    engine::Director::getInstance()->getTouchDispatcher()->touchesBegan({finger}, {at});
}
void ResultsTest::touchMove(engine::Vec2 at, int finger) {
    engine::Director::getInstance()->getTouchDispatcher()->touchesMoved({finger}, {at});
}
void ResultsTest::touchUp(engine::Vec2 at, int finger) {
    engine::Director::getInstance()->getTouchDispatcher()->touchesEnded({finger}, {at});
}

long ResultsTest::settledObjectCount() {
    runFrames(1);
    return engine::Object::liveObjectCount();
}

}  // namespace results_test

#include "support/TestWorld.h"

#include <filesystem>
#include <system_error>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "engine/text/BMFontConfiguration.h"

namespace testsupport {

namespace {

std::vector<void (*)()>& worldResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

// A store folder per test, under the run's data folder (TestMain points XDG_DATA_HOME there).
std::string freshStoreFolder() {
    static unsigned next = 0;
    std::filesystem::path base = engine::UserDefault::defaultStorePath();
    std::filesystem::path folder = base / ("world-" + std::to_string(++next));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return folder.string();
}

}  // namespace

void resetDirector() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->addLifecycleListener(&engine::UserDefault::getInstance());
}

void addWorldReset(void (*reset)()) {
    if (reset) worldResets().push_back(reset);
}

void resetWorld() {
    resetDirector();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Fonts hold their page textures: forget them with the textures.
    engine::BMFontConfiguration::purgeCache();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot("");
    files.removeAllSearchPaths();
    engine::LocalDateTime morning;
    morning.year = 2026;
    morning.month = 1;
    morning.day = 1;
    morning.hour = 10;
    engine::DeviceClock::getInstance().setFixedLocalTime(morning);
    engine::RandomSource::getInstance().setSeed(1);
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.close();
    store.setStorePath(freshStoreFolder());
    for (void (*reset)() : worldResets()) reset();
    engine::AutoreleasePool::current().drain();
}

void TestWorld::SetUp() {
    resetWorld();
    engine::AutoreleasePool::push();
    m_baseline = engine::Object::liveObjectCount();
    m_previousSink = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
        if (line.rfind("Assert failed: ", 0) == 0) m_unexpected.push_back(line);
        if (m_previousSink) m_previousSink(level, line);
    });
}

void TestWorld::TearDown() {
    engine::setLogSink(m_previousSink);
    resetWorld();
    engine::AutoreleasePool::pop();
    EXPECT_EQ(engine::Object::liveObjectCount(), m_baseline) << "engine objects leaked";
    for (const std::string& line : m_unexpected) ADD_FAILURE() << "unexpected " << line;
    m_unexpected.clear();
}

void TestWorld::frame(int count) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

}  // namespace testsupport

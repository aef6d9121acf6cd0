/*
 * Isolates tests that share the engine's process-wide singletons, and fails a test that leaks
 * engine objects or logs an unexpected assertion. The listener resets the world before a test,
 * then records the live object count and installs a log sink that gathers assertion lines.
 * Afterwards it puts the old sink back, resets again and compares the counts. Baseline, old sink
 * and gathered lines share one static state, and extra resets wait in a static list that
 * resetWorld runs.
 */
#include "support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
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

// Built on first call, so a reset can be registered even during static initialisation of another
// source file.
std::vector<void (*)()>& worldResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

// A store folder per test, under the run's data folder (TestMain points XDG_DATA_HOME there).
std::string freshStoreFolder() {
    static unsigned next = 0;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base = dataHome ? dataHome : "/tmp";
    // The counter never repeats a name within a run. The folder is only cleared here; storeFolder
    // creates it on demand.
    std::filesystem::path folder = base / ("world-" + std::to_string(++next));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return folder.string();
}

}  // namespace

void resetDirector() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // Must follow the reset, which drops the listeners.
    director->addLifecycleListener(&engine::UserDefault::getInstance());
}

void addWorldReset(void (*reset)()) {
    // Null is ignored. There is no check for duplicates, so a function added twice runs twice per
    // reset.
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
    // Last, so that objects autoreleased by the steps above, registered resets included, are
    // released too.
    engine::AutoreleasePool::current().drain();
}

namespace {

struct WorldState {
    long baseline = 0;
    engine::LogSink previousSink;
    std::mutex mutex;  // the log sink may be called from worker threads
    std::vector<std::string> unexpected;
};

WorldState& worldState() {
    static WorldState state;
    return state;
}

}  // namespace

long liveObjectBaseline() { return worldState().baseline; }

// Adds to the baseline, so several calls within a test accumulate.
void keptForTheRun(long count) { worldState().baseline += count; }

std::string storeFolder() {
    std::string folder = engine::UserDefault::getInstance().getStorePath();
    // There for a test that writes a file into it before the store does.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void TestWorldListener::OnTestStart(const ::testing::TestInfo&) {
    WorldState& state = worldState();
    resetWorld();
    // Pushed before the count is taken and popped before it is compared, so objects waiting in
    // this pool are not mistaken for leaks.
    engine::AutoreleasePool::push();
    state.baseline = engine::Object::liveObjectCount();
    state.previousSink =
        engine::setLogSink([&state](engine::LogLevel level, const std::string& line) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (line.rfind("Assert failed: ", 0) == 0) {
                std::lock_guard<std::mutex> lock(state.mutex);
                state.unexpected.push_back(line);
            }
            // Forwarded after the lock is released, so the earlier sink never runs under this
            // mutex.
            if (state.previousSink) state.previousSink(level, line);
        });
}

void TestWorldListener::OnTestEnd(const ::testing::TestInfo&) {
    WorldState& state = worldState();
    engine::setLogSink(state.previousSink);
    state.previousSink = nullptr;
    resetWorld();
    engine::AutoreleasePool::pop();
    // Still counted to the test: the runner reports its result after this.
    EXPECT_EQ(engine::Object::liveObjectCount(), state.baseline) << "engine objects leaked";
    std::vector<std::string> unexpected;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Swapping empties the shared list for the next test and lets the failures be reported
        // without holding the lock.
        unexpected.swap(state.unexpected);
    }
    for (const std::string& line : unexpected) ADD_FAILURE() << "unexpected " << line;
}

void TestWorld::TearDown() { resetWorld(); }

void TestWorld::frame(int count) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

}  // namespace testsupport

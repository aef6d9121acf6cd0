/*
 * Exercises a key-value settings store that saves to two slot files, from typed values through to
 * damaged files, failing disks and a move to another folder. A test typically writes through one
 * UserDefault, flushes or drops it, then opens a second on the same folder and checks what that
 * one reads and what openResult reports. Real files in a temporary folder serve where the bytes on
 * disk matter, and an in-memory file system shared by successive stores serves where a fault has
 * to be set up. The encoding is also tested directly, without a store, and through the fuzz entry.
 */
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/FakeStoreFileSystem.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/Director.h"
#include "fuzz/SettingsFuzzEntry.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using engine::SettingsMap;
using engine::StoreOpenResult;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array. The path built
        // from its result copies the text before the array goes out of scope.
        char pattern[] = "/tmp/cf-store-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Each call builds a new store on the same folder, so what a second one reads came from the
    // disk and not from the first one's memory.
    std::unique_ptr<UserDefault> openStore() {
        auto store = std::make_unique<UserDefault>();
        store->setStorePath(m_dir.string());
        return store;
    }
    fs::path slot(int i) const { return m_dir / UserDefault::kSlotNames[i]; }
    // Binary mode keeps every byte as it is, which the comparisons with damaged contents need. A
    // file that cannot be opened reads as an empty string.
    static std::string readAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    fs::path m_dir;
};

TEST_F(UserDefaultTest, TypedValuesSurviveAReopen) {
    {
        auto store = openStore();
        // Nothing has been saved yet, so each read gives the caller's default, or false or an
        // empty string where none is passed.
        EXPECT_FALSE(store->getBoolForKey("game_first"));
        EXPECT_TRUE(store->getBoolForKey("game_first", true));
        EXPECT_EQ(store->getIntegerForKey("login_get_count", 7), 7);
        EXPECT_EQ(store->getStringForKey("gameUserDefaultDiamondKey"), "");
        EXPECT_EQ(store->openResult(), StoreOpenResult::Absent);
        store->setBoolForKey("game_first", true);
        store->setBoolForKey("Free_Box", false);
        store->setIntegerForKey("login_get_count", 6);
        store->setIntegerForKey("min", INT_MIN);
        store->setIntegerForKey("max", INT_MAX);
        store->setStringForKey("gameUserDefaultDiamondKey", "999999");
        store->setStringForKey("empty", "");
        // The literal converts to a string only up to its NUL, so "two" never reaches the store.
        // The reopened store is therefore expected to give the text ending in "line".
        store->setStringForKey("text", "胡萝卜\nline\0two");
        // Line breaks and checksum-like text in both key and value must come back as plain data
        // and not be taken for the structure of the file.
        store->setStringForKey("odd key\n with crc32 00000000\n", "crc32 ffffffff\n");
        EXPECT_TRUE(store->flush());
    }
    auto store = openStore();
    EXPECT_EQ(store->openResult(), StoreOpenResult::Opened);
    EXPECT_TRUE(store->getBoolForKey("game_first"));
    EXPECT_FALSE(store->getBoolForKey("Free_Box", true));
    EXPECT_EQ(store->getIntegerForKey("login_get_count"), 6);
    EXPECT_EQ(store->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(store->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store->getStringForKey("gameUserDefaultDiamondKey"), "999999");
    // A stored empty string is not the same as a missing key: hasKey is true and the default "x"
    // is not used.
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getStringForKey("empty", "x"), "");
    EXPECT_EQ(store->getStringForKey("text"), "胡萝卜\nline");
    EXPECT_EQ(store->getStringForKey("odd key\n with crc32 00000000\n"), "crc32 ffffffff\n");
    // A value read with another type than it was written with gives the default.
    EXPECT_EQ(store->getIntegerForKey("game_first", 5), 5);
    EXPECT_FALSE(store->getBoolForKey("login_get_count"));
    EXPECT_EQ(store->getStringForKey("login_get_count", "d"), "d");
    // Writing a key with another type replaces the old entry whole. The integer 6 is gone, so an
    // integer read now gives its default, -1.
    store->setStringForKey("login_get_count", "now a string");
    EXPECT_EQ(store->getIntegerForKey("login_get_count", -1), -1);
    EXPECT_EQ(store->getStringForKey("login_get_count"), "now a string");
}

TEST_F(UserDefaultTest, FrameEndSavesInOrderAndBackgroundWaitsForTheDisk) {
    {
        auto store = openStore();
        for (int frame = 1; frame <= 200; ++frame) {
            store->setIntegerForKey("frame", frame);
            if (frame % 7 == 0) store->setStringForKey("seventh", std::to_string(frame));
            store->onFrameEnd();
        }
        store->onEnterBackground();
        // Opened while the first store is still alive, so only the wait in onEnterBackground makes
        // the last frame's values certain to be on disk. Frame 200 is the last one, and 196 (28 *
        // 7) is the last multiple of 7 before it.
        auto reader = openStore();
        EXPECT_EQ(reader->getIntegerForKey("frame"), 200);
        EXPECT_EQ(reader->getStringForKey("seventh"), "196");
        store->setBoolForKey("late", true);
        store->onExit();
        EXPECT_TRUE(openStore()->getBoolForKey("late"));
        // A change after exit starts the writer again; dropping the store saves it.
        store->setBoolForKey("afterExit", true);
    }
    EXPECT_TRUE(openStore()->getBoolForKey("afterExit"));
}

TEST_F(UserDefaultTest, TwoGenerationsAreKeptAndADamagedNewestFallsBack) {
    {
        // Successive saves alternate between the slots: diamonds = 1 lands in slot 0 and diamonds
        // = 2 in slot 1. Damaging slot 1 must therefore bring back 1.
        auto store = openStore();
        store->setIntegerForKey("diamonds", 1);
        ASSERT_TRUE(store->flush());
        store->setIntegerForKey("diamonds", 2);
        ASSERT_TRUE(store->flush());
    }
    ASSERT_TRUE(fs::exists(slot(0)) && fs::exists(slot(1)));
    const fs::path newest = slot(1);
    const std::string good = readAll(newest);
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the last byte", good.substr(0, good.size() - 1)},
        {"empty", ""},
        {"garbage",
         "\x7f"
         "ELF garbage \xff\xfe"},
        {"one byte changed",
         [&] {
             // Flips the lowest bit of the middle byte. The length stays right, so only a check of
             // the contents can notice it.
             std::string s = good;
             s[s.size() / 2] ^= 0x01;
             return s;
         }()},
    };
    // No case saves anything, so slot 0 still holds 1 for the next one and each case starts from
    // the same fallback.
    for (const Case& c : cases) {
        std::ofstream(newest, std::ios::binary | std::ios::trunc) << c.contents;
        testing_io::LogCapture log;
        auto store = openStore();
        EXPECT_EQ(store->getIntegerForKey("diamonds"), 1) << c.name;
        EXPECT_EQ(store->openResult(), StoreOpenResult::Recovered) << c.name;
        EXPECT_TRUE(log.contains(newest.string())) << c.name;
        EXPECT_TRUE(log.contains("last good copy")) << c.name;
        store.reset();  // nothing changed: nothing is written
        EXPECT_EQ(readAll(newest), c.contents) << c.name;
    }
}

TEST_F(UserDefaultTest, AnUnreadableOnlyCopyGivesDefaultsAndIsSetAsideBeforeAWrite) {
    std::ofstream(slot(0), std::ios::binary) << "not a store at all";
    testing_io::LogCapture log;
    {
        auto store = openStore();
        // Unreadable and not Recovered, because there is no second slot to fall back on.
        EXPECT_EQ(store->openResult(), StoreOpenResult::Unreadable);
        EXPECT_EQ(store->getIntegerForKey("diamonds", 3), 3);
        EXPECT_TRUE(log.contains("starting from defaults"));
        store->setIntegerForKey("diamonds", 10);
        EXPECT_TRUE(store->flush());
        store->setIntegerForKey("diamonds", 11);
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(log.contains("set aside"));
    }
    // The bytes that could not be understood must survive both saves unchanged, under the slot's
    // name with a suffix.
    EXPECT_EQ(readAll(m_dir / (std::string(UserDefault::kSlotNames[0]) + ".unreadable-0")),
              "not a store at all");
    auto store = openStore();
    // Opened and not Recovered: once moved aside, the bad file no longer counts as a damaged copy.
    EXPECT_EQ(store->openResult(), StoreOpenResult::Opened);
    EXPECT_EQ(store->getIntegerForKey("diamonds"), 11);
}

TEST_F(UserDefaultTest, AbsentIsToldFromUnreadable) {
    // Shared by both stores, so the second finds the files the first one left.
    auto files = std::make_shared<testing_io::FakeStoreFileSystem>();
    {
        UserDefault store(files);
        store.setStorePath("/data");
        store.setIntegerForKey("rank", 1);
        ASSERT_TRUE(store.flush());
        store.setIntegerForKey("rank", 2);
        ASSERT_TRUE(store.flush());
    }
    std::string newest;
    ASSERT_TRUE(files->contents("/data/settings-b.store", &newest));
    // The mark belongs to the path and affects only readFile. The file still exists and contents
    // still returns its bytes, which is how the moved copy can be compared below.
    files->makeUnreadable("/data/settings-b.store");
    testing_io::LogCapture log;
    UserDefault store(files);
    store.setStorePath("/data");
    EXPECT_EQ(store.getIntegerForKey("rank"), 1);
    EXPECT_EQ(store.openResult(), StoreOpenResult::Recovered);
    EXPECT_TRUE(log.contains("cannot be read"));
    store.setIntegerForKey("rank", 3);
    ASSERT_TRUE(store.flush());
    // The copy that could not be read still exists, moved out of the way.
    std::string aside;
    EXPECT_TRUE(files->contents("/data/settings-b.store.unreadable-0", &aside));
    EXPECT_EQ(aside, newest);
}

TEST_F(UserDefaultTest, AFailingDiskIsReportedOnceAndChangesWaitForItToWork) {
    auto files = std::make_shared<testing_io::FakeStoreFileSystem>();
    UserDefault store(files);
    store.setStorePath("/data");
    // From the next rename on, each one fails until clearFault, so none of the 20 flushes can
    // succeed.
    files->injectFault(testing_io::FakeStoreFileSystem::Op::Rename, 1,
                       testing_io::FakeStoreFileSystem::Mode::FailForever);
    testing_io::LogCapture log;
    for (int i = 0; i < 20; ++i) {
        store.setIntegerForKey("diamonds", i);
        EXPECT_FALSE(store.flush());
    }
    // Each comparison adds 0 or 1, so this counts matching lines. Twenty failed saves must leave
    // exactly one.
    std::size_t details = 0;
    for (const std::string& line : log.lines())
        details += line.find("cannot rename") != std::string::npos;
    EXPECT_EQ(details, 1u);
    files->clearFault();
    EXPECT_TRUE(store.flush());  // nothing new changed, yet the failed save is retried
    EXPECT_TRUE(log.contains("saving works again"));
    UserDefault reopened(files);
    reopened.setStorePath("/data");
    // 19 is the last value set in the loop. The values before it were never saved and need not be.
    EXPECT_EQ(reopened.getIntegerForKey("diamonds"), 19);
}

TEST_F(UserDefaultTest, StoreLocation) {
    // A store no host placed keeps its values for the run and writes nowhere: no folder of its
    // own, least of all the one the process started in.
    {
        auto files = std::make_shared<testing_io::FakeStoreFileSystem>();
        testing_io::LogCapture log;
        UserDefault store(files);
        store.setIntegerForKey("stars", 3);
        EXPECT_EQ(store.getIntegerForKey("stars"), 3);
        EXPECT_EQ(store.openResult(), StoreOpenResult::Absent);
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(files->files().empty());
        EXPECT_TRUE(log.contains("no data folder was given"));
        store.close();
    }

    // Moving the store saves what is pending at the old place first; the folder is created.
    auto store = openStore();
    store->setStringForKey("where", "old");
    // Neither "nested" nor "new" exists yet. The new place has no value for the key, so the read
    // after the move gives the default and not the value still known from the old place.
    store->setStorePath((m_dir / "nested/new").string());
    EXPECT_EQ(store->getStringForKey("where", "absent"), "absent");
    store->setStringForKey("where", "new");
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(openStore()->getStringForKey("where"), "old");
    EXPECT_TRUE(fs::exists(m_dir / "nested/new" / UserDefault::kSlotNames[0]));
}

TEST(SettingsFormat, EveryTruncationAndEveryFlippedByteIsDetected) {
    SettingsMap values = {{"b", {engine::SettingsType::Bool, "true"}},
                          {"i", {engine::SettingsType::Integer, "-12"}},
                          {"s", {engine::SettingsType::String, "two\nlines"}}};
    std::string encoded = engine::encodeSettings(values, 42);
    // The same outputs go to each failing decode below, so one comparison at the end shows that
    // none of them wrote a partial result.
    SettingsMap decoded;
    std::uint64_t generation = 0;
    std::string error;
    ASSERT_TRUE(engine::decodeSettings(encoded, &decoded, &generation, &error)) << error;
    EXPECT_EQ(decoded, values);
    EXPECT_EQ(generation, 42u);
    for (std::size_t length = 0; length < encoded.size(); ++length) {
        EXPECT_FALSE(
            engine::decodeSettings(encoded.substr(0, length), &decoded, &generation, &error))
            << length;
    }
    // Tries each single-bit change, eight per byte, so a flip in any part of the encoding has to
    // be refused, wherever it falls.
    for (std::size_t at = 0; at < encoded.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = encoded;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            EXPECT_FALSE(engine::decodeSettings(damaged, &decoded, &generation, &error))
                << at << " bit " << bit;
        }
    }
    // Extra bytes after a complete encoding are an error too, not ignored.
    EXPECT_FALSE(engine::decodeSettings(encoded + "x", &decoded, &generation, &error));
    EXPECT_EQ(decoded, values);  // untouched by failed decodes
}

}  // namespace

namespace {

TEST_F(UserDefaultTest, TheSharedStoreSavesOnTheDirectorsFrameEndBackgroundAndExit) {
    engine::Director* director = engine::Director::getInstance();
    // The director's reset forgets its listeners; the test world's attaches the store again.
    testsupport::resetDirector();
    UserDefault& store = UserDefault::getInstance();
    // The shared store outlives this test while m_dir is deleted after it, so its own path is kept
    // here and put back at the end.
    std::string saved = store.getStorePath();
    store.setStorePath(m_dir.string());
    store.setIntegerForKey("login_get_count", 3);
    director->mainLoop(1.0f / 60);      // hands the change to the writer
    director->notifyEnterBackground();  // waits for it
    EXPECT_EQ(openStore()->getIntegerForKey("login_get_count"), 3);
    store.setBoolForKey("first_new", true);
    // Ending the director must save the change made after the background save, with no flush call
    // from here.
    director->end();
    EXPECT_TRUE(openStore()->getBoolForKey("first_new"));
    testsupport::resetDirector();
    store.setStorePath(saved);
}

}  // namespace

// The settings fuzzer's corpus, replayed through its entry so every build checks it.
TEST(SettingsFormat, FuzzCorpusReplays) {
    std::size_t files = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(CF_SOURCE_DIR) / "fuzz/corpus/settings")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzz::fuzzSettingsFile(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        ++files;
    }
    // Guards against a corpus that is empty or has lost files, which would otherwise pass without
    // checking anything.
    EXPECT_GE(files, 8u);
}

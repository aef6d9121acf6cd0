/*
 * Plants awkward files in a real temporary folder, opens stores on it, and checks values, log
 * lines and the files left behind. Most tests follow one path: write the slots by hand, open a
 * store, change and flush it, then open another to see what was saved. A store holds the folder
 * while it lives, so a test that needs a second writer must let the first one go; a second store
 * opened earlier can read but not save. Two tests also go around the folder, one with the fake
 * file system and one by calling the decoder directly.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/FakeStoreFileSystem.h"
#include "engine/io/LogCapture.h"
#include "engine/io/SettingsFormat.h"
#include "engine/io/UserDefault.h"

namespace fs = std::filesystem;
using engine::SettingsMap;
using engine::SettingsType;
using engine::StoreOpenResult;
using engine::UserDefault;

namespace {

// Hostile data folders: special files and links planted where the store reads and writes,
// well-formed files with extreme contents, and a second game on the same folder.
class HostileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cf-hostile-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The caller owns the store, and its lifetime decides who may write: as long as it lives,
    // another store opened on the folder is locked out. Hence the inner blocks and resets in the
    // tests.
    std::unique_ptr<UserDefault> openStore() {
        auto store = std::make_unique<UserDefault>();
        store->setStorePath(m_dir.string());
        return store;
    }
    fs::path slot(int i) const { return m_dir / UserDefault::kSlotNames[i]; }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string readAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    static void write(const fs::path& path, const std::string& data) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }

    fs::path m_dir;
};

SettingsMap oneValue(const std::string& key, int value) {
    return {{key, {SettingsType::Integer, std::to_string(value)}}};
}

// Slot 0 holds a good save and slot 1 the planted entry, so the store must fall back to the good
// one. Reading must not even begin on some of these: a plain open of a FIFO waits for a writer,
// and /dev/zero has no end.
TEST_F(HostileStoreTest, SpecialFilesAsSlotsAreRefusedAtOnceAndSetAsideWhole) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"a file past the size cap",
         [](const fs::path& p) {
             write(p, "");
             fs::resize_file(p, engine::kSettingsMaxBytes + 1);  // sparse: costs no disk
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the number of the set-aside copy at 0.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        write(slot(0), engine::encodeSettings(oneValue("diamonds", 7), 3));
        c.plant(slot(1));
        // symlink_status does not follow links, so for the link case this records the link itself
        // and not the device behind it.
        const fs::file_type planted = fs::symlink_status(slot(1)).type();
        testing_io::LogCapture log;
        {
            auto store = openStore();
            EXPECT_EQ(store->openResult(), StoreOpenResult::Recovered);
            EXPECT_EQ(store->getIntegerForKey("diamonds"), 7);
            EXPECT_TRUE(log.contains(slot(1).string() + "' cannot be read: " + c.reason));
            store->setIntegerForKey("diamonds", 8);
            ASSERT_TRUE(store->flush());
        }
        // The planted entry was moved aside as it was, not read or written through.
        fs::path aside = slot(1).string() + ".unreadable-0";
        EXPECT_EQ(fs::symlink_status(aside).type(), planted);
        // The store above was closed with its block, so this one reads the value back from disk.
        EXPECT_EQ(openStore()->getIntegerForKey("diamonds"), 8);
    }
}

TEST_F(HostileStoreTest, APlantedLinkAtTheTemporaryFileIsNeverWrittenThrough) {
    fs::path victim = m_dir / "victim.txt";
    write(victim, "precious");
    // The two targets catch two kinds of damage: writing through the first link would change an
    // existing file, through the second it would create a new one.
    for (const fs::path& target : {victim, m_dir / "absent-target"}) {
        // Nothing is there on the first pass; remove then just returns false.
        fs::remove(m_dir / UserDefault::kTemporaryName);
        fs::create_symlink(target, m_dir / UserDefault::kTemporaryName);
        auto store = openStore();
        store->setStringForKey("k", target.string());
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(readAll(victim), "precious");
        EXPECT_FALSE(fs::exists(m_dir / "absent-target"));
        // The first store is still open, so this one is locked out, but reading is enough to see
        // what the flush put on disk.
        EXPECT_EQ(openStore()->getStringForKey("k"), target.string());
    }
}

// Adding one to the top generation would wrap to 0 and make the newest save look oldest. The cases
// put that value in either slot, beside its neighbour or alone, and also try a pair around the
// middle of the range.
TEST_F(HostileStoreTest, NoStoredGenerationStopsLaterSaves) {
    const std::uint64_t top = UINT64_MAX;
    struct Case {
        std::uint64_t a, b;  // generations planted in the two slots (0 = absent)
    } cases[] = {{top, 0}, {top, top - 1}, {top - 1, top}, {0, top}, {top / 2 + 1, top / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        fs::remove(slot(0));
        fs::remove(slot(1));
        if (c.a) write(slot(0), engine::encodeSettings(oneValue("n", 0), c.a));
        if (c.b) write(slot(1), engine::encodeSettings(oneValue("n", 0), c.b));
        // Each pass opens a new store that must find the value of the pass before: 0 from the
        // planted slots, then 1, 2 and 3. The default of -1 tells a missing value from the planted
        // 0.
        for (int save = 1; save <= 4; ++save) {
            auto store = openStore();
            EXPECT_EQ(store->openResult(), StoreOpenResult::Opened);
            EXPECT_EQ(store->getIntegerForKey("n", -1), save - 1);
            store->setIntegerForKey("n", save);
            ASSERT_TRUE(store->flush());
        }
        // No slot was taken for damaged on the way, however large its generation.
        EXPECT_FALSE(fs::exists(slot(0).string() + ".unreadable-0"));
        EXPECT_FALSE(fs::exists(slot(1).string() + ".unreadable-0"));
    }
}

TEST_F(HostileStoreTest, SettingAsideNeverOverwritesAnEarlierCopy) {
    // Numbers 0 to 1000 are taken, so the damaged slot has to end up as number 1001.
    for (int n = 0; n < 1001; ++n) {
        write(slot(0).string() + ".unreadable-" + std::to_string(n), "copy " + std::to_string(n));
    }
    write(slot(0), "damaged newest");
    {
        auto store = openStore();
        store->setIntegerForKey("n", 1);
        ASSERT_TRUE(store->flush());
        store->setIntegerForKey("n", 2);
        ASSERT_TRUE(store->flush());  // the second save needs slot a
    }
    for (int n = 0; n < 1001; ++n) {
        ASSERT_EQ(readAll(slot(0).string() + ".unreadable-" + std::to_string(n)),
                  "copy " + std::to_string(n));
    }
    EXPECT_EQ(readAll(slot(0).string() + ".unreadable-1001"), "damaged newest");

    // Both slots damaged: each takes the first number free for its own name.
    auto files = std::make_shared<testing_io::FakeStoreFileSystem>();
    files->placeFile("/d/settings-a.store", "damaged");
    files->placeFile("/d/settings-b.store", "damaged too");
    // Number 0 is taken for slot b, so its damaged file must go to number 1.
    files->placeFile("/d/settings-b.store.unreadable-0", "earlier");
    UserDefault store(files);
    store.setStorePath("/d");
    store.setIntegerForKey("n", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("n", 2);
    ASSERT_TRUE(store.flush());
    std::string kept;
    ASSERT_TRUE(files->contents("/d/settings-b.store.unreadable-0", &kept));
    EXPECT_EQ(kept, "earlier");
    ASSERT_TRUE(files->contents("/d/settings-b.store.unreadable-1", &kept));
    EXPECT_EQ(kept, "damaged too");
}

TEST_F(HostileStoreTest, WellFormedExtremeContentsRoundTripOrAreRefusedWhole) {
    // Includes the zero byte and the newline, so keys and values survive only if the format goes
    // by length and not by terminators.
    std::string anyBytes;
    for (int c = 0; c < 256; ++c) anyBytes += static_cast<char>(c);
    {
        auto store = openStore();
        store->setStringForKey("", "empty key");
        store->setStringForKey(anyBytes, anyBytes);
        // This key reads like lines of the file format itself; it must come back as plain data.
        store->setStringForKey("entries 99\ncrc32 00000000\n", "\n");
        store->setStringForKey("big", std::string(4u << 20, 'v'));
        ASSERT_TRUE(store->flush());
    }
    auto store = openStore();
    EXPECT_EQ(store->openResult(), StoreOpenResult::Opened);
    EXPECT_EQ(store->getStringForKey(""), "empty key");
    EXPECT_EQ(store->getStringForKey(anyBytes), anyBytes);
    EXPECT_EQ(store->getStringForKey("entries 99\ncrc32 00000000\n"), "\n");
    EXPECT_EQ(store->getStringForKey("big").size(), 4u << 20);

    // Headers that announce more than any file holds are damaged, and quickly so.
    auto withBody = [](const std::string& body) {
        // The checksum is computed over the finished text and is therefore right, so a refusal
        // below comes from the body and not from a checksum mismatch.
        std::string text = "carrotfield-settings 1\n" + body;
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x\n", static_cast<unsigned>(engine::crc32(text)));
        return text + "crc32 " + crc;
    };
    // In turn: an entry count, a key length and a value length of 2^64 - 1, a generation of 2^64,
    // which is one too many for 64 bits, and an integer one above INT_MAX.
    for (const std::string& body :
         {std::string("generation 1\nentries 18446744073709551615\n"),
          std::string("generation 1\nentries 1\ns 18446744073709551615 1\nkv\n"),
          std::string("generation 1\nentries 1\ns 1 18446744073709551615\nkv\n"),
          std::string("generation 18446744073709551616\nentries 0\n"),
          std::string("generation 1\nentries 1\ni 1 10\nk2147483648\n")}) {
        SettingsMap values;
        std::uint64_t generation = 0;
        std::string error;
        EXPECT_FALSE(engine::decodeSettings(withBody(body), &values, &generation, &error)) << body;
    }
    // The counterpart to the refusals: the highest generation that fits is accepted, which also
    // shows that withBody builds valid text.
    std::uint64_t generation = 0;
    SettingsMap values;
    EXPECT_TRUE(engine::decodeSettings(withBody("generation 18446744073709551615\nentries 0\n"),
                                       &values, &generation, nullptr));
    EXPECT_EQ(generation, UINT64_MAX);
}

TEST_F(HostileStoreTest, AValueThatWouldOutgrowTheReadCapIsRefusedAndTheRestIsSaved) {
    testing_io::LogCapture log;
    {
        auto store = openStore();
        store->setStringForKey("keep", "old");
        // The value alone is as large as the whole file may be, so with its key and the headers it
        // cannot fit.
        store->setStringForKey("huge", std::string(engine::kSettingsMaxBytes, 'x'));
        store->setStringForKey("keep", "new");
        // The refusal happens when the value is set, before any flush, so it cannot make the later
        // save fail.
        EXPECT_FALSE(store->hasKey("huge"));
        EXPECT_TRUE(log.contains("refused a 16777216-byte value for 'huge'"));
        ASSERT_TRUE(store->flush());
    }
    auto store = openStore();
    EXPECT_EQ(store->openResult(), StoreOpenResult::Opened);
    EXPECT_EQ(store->getStringForKey("keep"), "new");
}

TEST_F(HostileStoreTest, StoredIntegersSaturateInsteadOfOverflowing) {
    auto store = openStore();
    store->setIntegerForKey("max", INT_MAX);
    store->setIntegerForKey("min", INT_MIN);
    store->setStringForKey("text", "12");
    // The rows run in order on one store and build on each other. "max" stays at INT_MAX after the
    // first, so adding INT_MIN gives 2147483647 - 2147483648 = -1. An absent key and a string both
    // count as 0, so "text" becomes 1 and not 13.
    struct Case {
        const char* key;
        int delta;
        int expected;
    } cases[] = {{"max", 1, INT_MAX},        {"max", INT_MIN, -1}, {"min", -1, INT_MIN},
                 {"absent", 5, 5},           {"text", 1, 1},       {"count", INT_MAX, INT_MAX},
                 {"count", INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(store->addToIntegerForKey(c.key, c.delta), c.expected) << c.key;
    }
    EXPECT_EQ(store->getIntegerForKey("max"), -1);
}

TEST_F(HostileStoreTest, ASecondStoreOnTheFolderIsToldAndNeverWrites) {
    testing_io::LogCapture log;
    auto first = openStore();
    first->setIntegerForKey("taps", 400);
    ASSERT_TRUE(first->flush());
    EXPECT_FALSE(first->isLockedOut());
    {
        auto second = openStore();
        EXPECT_TRUE(second->isLockedOut());
        EXPECT_TRUE(log.contains("is in use by another game"));
        EXPECT_EQ(second->getIntegerForKey("taps"), 400);  // it may read
        second->setIntegerForKey("taps", 1);
        EXPECT_FALSE(second->flush());
        EXPECT_TRUE(log.contains("not saved"));
    }
    // The second store is gone by now, and its end must not have cost the first one its hold on
    // the folder.
    first->setIntegerForKey("taps", 401);
    ASSERT_TRUE(first->flush());
    first.reset();
    auto later = openStore();
    EXPECT_FALSE(later->isLockedOut());
    EXPECT_EQ(later->getIntegerForKey("taps"), 401);
    // The locked-out store did not move a slot aside either.
    EXPECT_FALSE(fs::exists(slot(0).string() + ".unreadable-0"));

    // Another process is refused the same way, and the lock dies with the holder.
    auto childSees = [&] {
        pid_t child = ::fork();
        if (child == 0) {
            // The child leaves through _exit, which runs no destructors, so its copies of the
            // parent's stores are not closed from here. Status 3 means locked out, 0 means free.
            UserDefault store;
            store.setStorePath(m_dir.string());
            ::_exit(store.isLockedOut() ? 3 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which matches neither expected answer.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childSees(), 3);
    later.reset();
    EXPECT_EQ(childSees(), 0);
}

}  // namespace

/*
 * Checks how the shared FileUtils finds files below a resource root and what it declines to find
 * or read. Each test builds a small folder under /tmp and points the one FileUtils instance at it,
 * with "rankicon" as an extra search path; the root it had before is put back afterwards. A lookup
 * turns a name into a full path or an empty string, a read takes a full path and gives the
 * contents or nothing, and a log capture shows which failures were reported.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/LogCapture.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cf-files-XXXXXX";
        m_root = ::mkdtemp(pattern);
        fs::create_directories(m_root / "rankicon");
        // A folder with an image's name, so that a lookup which only asks whether the path exists
        // would wrongly accept it.
        fs::create_directories(m_root / "folder.png");
        write(m_root / "home.png", "home");
        write(m_root / "rankicon" / "rank_1.png", "rank");
        // The same name as the file in the root but with other contents; it lets a test see which
        // of the two a lookup picks.
        write(m_root / "rankicon" / "home.png", "shadowed");
        m_saved = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(m_root.string());
        FileUtils::getInstance().removeAllSearchPaths();
        FileUtils::getInstance().addSearchPath("rankicon");
    }
    void TearDown() override {
        FileUtils::getInstance().removeAllSearchPaths();
        FileUtils::getInstance().setResourceRoot(m_saved);
        fs::remove_all(m_root);
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path m_root;
    std::string m_saved;
};

TEST_F(FileUtilsTest, FindsFilesAlongTheSearchPathsRootFirst) {
    FileUtils& files = FileUtils::getInstance();
    // home.png is in both places, and the root wins because it comes before "rankicon" in the
    // search order.
    EXPECT_EQ(files.fullPathForFilename("home.png"), (m_root / "home.png").string());
    EXPECT_EQ(files.fullPathForFilename("rank_1.png"), (m_root / "rankicon/rank_1.png").string());
    EXPECT_EQ(files.fullPathForFilename("rankicon/rank_1.png"),
              (m_root / "rankicon/rank_1.png").string());
    EXPECT_EQ(files.readFile(files.fullPathForFilename("rank_1.png")), "rank");
    EXPECT_TRUE(files.isFileExist("rank_1.png"));
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFound) {
    FileUtils& files = FileUtils::getInstance();
    EXPECT_EQ(files.fullPathForFilename("absent.png"), "");
    EXPECT_EQ(files.fullPathForFilename("folder.png"), "");
    // The capture starts after the two lookups, so the count of two below is one error for each
    // failed read.
    testing_io::LogCapture log;
    EXPECT_FALSE(files.readFile((m_root / "absent.png").string()));
    EXPECT_FALSE(files.readFile((m_root / "folder.png").string()));
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(FileUtilsTest, RefusesNamesThatLeaveTheRoot) {
    // The file really exists just above the root, so an empty answer below comes from the refusal
    // and not from the file being absent.
    write(m_root.parent_path() / "outside-secret.txt", "secret");
    struct Case {
        const char* name;
    } cases[] = {{"/etc/passwd"},
                 {"../outside-secret.txt"},
                 {"rankicon/../../outside-secret.txt"},
                 {".."},
                 {"a/.."},
                 {"rankicon\\..\\..\\x"},
                 {""}};
    FileUtils& files = FileUtils::getInstance();
    for (const Case& c : cases) {
        // A new capture for each name keeps the count at exactly one error per refusal.
        testing_io::LogCapture log;
        EXPECT_EQ(files.fullPathForFilename(c.name), "") << c.name;
        EXPECT_EQ(log.errors().size(), 1u) << c.name;
        EXPECT_TRUE(log.contains("refused")) << c.name;
    }
    // This file lies outside m_root, so TearDown would not remove it.
    std::remove((m_root.parent_path() / "outside-secret.txt").c_str());
    // Dots that are part of a name are fine.
    write(m_root / "..hidden..png", "ok");
    EXPECT_NE(files.fullPathForFilename("..hidden..png"), "");
    EXPECT_NE(files.fullPathForFilename("./home.png"), "");
}

TEST_F(FileUtilsTest, RefusesSearchPathsThatLeaveTheRoot) {
    testing_io::LogCapture log;
    FileUtils& files = FileUtils::getInstance();
    EXPECT_FALSE(files.addSearchPath("/tmp"));
    EXPECT_FALSE(files.addSearchPath("../"));
    EXPECT_EQ(log.errors().size(), 2u);
    // The empty entry stands for the root itself; the two refused paths left the list as SetUp
    // made it.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"", "rankicon"}));
}

// Tables, atlases, fonts and images are all read here: what is not a regular file is refused
// at once, whether it is named directly or reached through a link.
TEST_F(FileUtilsTest, SpecialFilesAreRefusedWithoutBlocking) {
    // Opening a pipe that has no writer would normally block, and /dev/zero never ends, so a plain
    // open and read would hang the test on either one.
    ASSERT_EQ(::mkfifo((m_root / "fifo.plist").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_root / "zero.png");
    fs::create_symlink("home.png", m_root / "link.png");
    FileUtils& files = FileUtils::getInstance();
    for (const char* name : {"fifo.plist", "zero.png"}) {
        testing_io::LogCapture log;
        EXPECT_FALSE(files.readFile((m_root / name).string())) << name;
        EXPECT_TRUE(log.contains((m_root / name).string() + "': not a regular file")) << name;
        EXPECT_EQ(files.fullPathForFilename(name), "") << name;
    }
    EXPECT_EQ(files.readFile((m_root / "link.png").string()), "home");  // a link to a file is fine
}

TEST_F(FileUtilsTest, ReadLimitIsEnforced) {
    write(m_root / "big.bin", std::string(1000, 'x'));
    testing_io::LogCapture log;
    // The limit is inclusive: 1000 bytes fail with a limit of 999 and pass with a limit of 1000.
    EXPECT_FALSE(FileUtils::getInstance().readFile((m_root / "big.bin").string(), 999));
    EXPECT_TRUE(log.contains("larger than 999 bytes"));
    EXPECT_EQ(FileUtils::getInstance().readFile((m_root / "big.bin").string(), 1000)->size(),
              1000u);
}

}  // namespace

/*
 * Converts property list files to JSON through propertyListFileToJson and checks both the text and
 * the error messages. The fixture writes the XML to temporary files, wraps the test in an
 * autorelease pool and deletes the files when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/automation/JsonWriter.h"
#include "engine/automation/PropertyListJson.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/PropertyList.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PropertyListJsonTest : public ::testing::Test {
protected:
    void SetUp() override { AutoreleasePool::push(); }
    void TearDown() override { AutoreleasePool::pop(); }

    // The name contains the line of the running test, so tests in this file get different paths,
    // but a second call in one test would overwrite the first file. The temporary stream closes at
    // the end of its statement, so the contents are written out before the path is returned.
    fs::path writeFile(const std::string& contents) {
        fs::path path =
            fs::temp_directory_path() /
            ("plist-json-" +
             std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()) +
             ".plist");
        std::ofstream(path, std::ios::binary) << contents;
        m_files.push_back(path);
        return path;
    }
    ~PropertyListJsonTest() override {
        for (const fs::path& path : m_files) fs::remove(path);
    }
    std::vector<fs::path> m_files;
};

TEST_F(PropertyListJsonTest, KeepsFileOrderAndEveryLeafAsText) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>zebra</key><integer>3</integer>
  <key>apple</key><array><real>1.50</real><true/><string>胡萝卜 "q"</string><dict/></array>
  <key>empty</key><array/>
</dict></plist>)";
    std::string json, error;
    ASSERT_TRUE(propertyListFileToJson(writeFile(xml).string(), json, error)) << error;
    // Leaves keep their source spelling as strings: 1.50 keeps its final zero and the true element
    // becomes "true".
    EXPECT_EQ(json, R"({"zebra":"3","apple":["1.50","true","胡萝卜 \"q\"",{}],"empty":[]})");
}

TEST_F(PropertyListJsonTest, BadInputNamesTheFile) {
    std::string json, error;
    fs::path broken = writeFile("<plist><dict><key>a</key></plist>");
    EXPECT_FALSE(propertyListFileToJson(broken.string(), json, error));
    // rfind with position 0 is a starts-with check. The size check below adds 2 for the colon and
    // space, so some reason must follow them.
    EXPECT_EQ(error.rfind(broken.string() + ": ", 0), 0u) << error;
    EXPECT_GT(error.size(), broken.string().size() + 2);

    EXPECT_FALSE(propertyListFileToJson("/nonexistent/x.plist", json, error));
    EXPECT_EQ(error, "/nonexistent/x.plist: cannot open the file");
    EXPECT_EQ(json, "");
}

}  // namespace

#include "platform/HostSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::findResourceRoot;

TEST(HostResources, TheGivenFolderWinsThenOneBesideOrAboveTheExecutable) {
    EXPECT_EQ(findResourceRoot("mine", "/tree"), "mine");
    // The test runs from the build folder inside the source tree: the tree's own folder is the
    // one found above the executable.
    std::string found = findResourceRoot("", "/no/such/tree");
    EXPECT_TRUE(std::filesystem::is_directory(found)) << found;
    EXPECT_EQ(std::filesystem::path(found).filename(), "resources");
}

}  // namespace

#include "platform/HostSetup.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using platform::defaultDataFolder;
using platform::findResourceRoot;

// Sets an environment variable (or unsets it for nullopt) for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Where every player's saves already are: a changed folder would leave them all behind.
TEST(HostDataFolder, TheDefaultIsWhereSavesHaveAlwaysLived) {
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::string accountHome = account->pw_dir;
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    } cases[] = {
        {"/xdg/data", "/home/player", "/xdg/data/carrotfield"},
        {"relative", "/home/player", "/home/player/.local/share/carrotfield"},
        {std::nullopt, "/home/player", "/home/player/.local/share/carrotfield"},
        // Without HOME the account's home folder, never the current folder.
        {std::nullopt, std::nullopt, accountHome + "/.local/share/carrotfield"},
        {"", "relative", accountHome + "/.local/share/carrotfield"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(defaultDataFolder(), c.folder) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)")
                                                 << " HOME=" << c.home.value_or("(unset)");
    }
}

TEST(HostResources, TheGivenFolderWinsThenOneBesideOrAboveTheExecutable) {
    EXPECT_EQ(findResourceRoot("mine", "/tree"), "mine");
    // The test runs from the build folder inside the source tree: the tree's own folder is the
    // one found above the executable.
    std::string found = findResourceRoot("", "/no/such/tree");
    EXPECT_TRUE(std::filesystem::is_directory(found)) << found;
    EXPECT_EQ(std::filesystem::path(found).filename(), "resources");
}

}  // namespace

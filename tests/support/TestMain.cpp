#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never touch the player's real settings store: the default location points into a
    // folder of this run.
    char pattern[] = "/tmp/cf-test-data-XXXXXX";
    std::string dataHome = ::mkdtemp(pattern) ? pattern : "/tmp/cf-test-data";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    return result;
}

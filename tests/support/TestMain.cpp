#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/TestWorld.h"

#include <filesystem>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never touch the player's real settings store: the default location points into a
    // folder of this run.
    char pattern[] = "/tmp/cf-test-data-XXXXXX";
    std::string dataHome = ::mkdtemp(pattern) ? pattern : "/tmp/cf-test-data";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // Every test runs in a fresh world and leaves nothing behind. Appended after the result
    // printer, so its end-of-test checks still count to the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::TestWorldListener);
    int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Check for leaks before static hosts shut the GL driver down: its one-time allocations
    // are reachable until then, and unloading it would make them look leaked.
    __lsan_do_leak_check();
#endif
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    return result;
}

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <chrono>
#include <thread>
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The leak checker's tracer stops every thread, and it has crashed at exit while the GL driver's
// threads were ending. Threads on their way out get a moment to be gone first.
void waitForOtherThreadsToLeave() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
        if (error) return;
        if (std::distance(tasks, std::filesystem::directory_iterator()) <= 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never touch the player's real settings store: the default location points into a
    // folder of this run.
    char pattern[] = "/tmp/cf-test-data-XXXXXX";
    std::string dataHome = ::mkdtemp(pattern) ? pattern : "/tmp/cf-test-data";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Check for leaks before static hosts shut the GL driver down: its one-time allocations
    // are reachable until then, and unloading it would make them look leaked.
    waitForOtherThreadsToLeave();
    __lsan_do_leak_check();
#endif
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    return result;
}

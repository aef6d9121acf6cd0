/*
 * Forks a child that keeps changing and flushing a store on the real disk, kills it with SIGKILL,
 * then reopens the store in the parent to see what survived. The child sends the counter of a
 * successful flush through a pipe, and the last number read there is the lowest counter the store
 * may hold. All rounds share one folder, so a child goes on from the counter the previous one
 * left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/io/UserDefault.h"

namespace fs = std::filesystem;
using engine::StoreOpenResult;
using engine::UserDefault;

namespace {

// Every value is a function of the counter, so any mix of two saves shows.
std::string padFor(int counter) {
    // Neighbouring counters differ in both length and letter: 27 gives 1527 times 'b', 28 gives
    // 1528 times 'c'.
    return std::string(1500 + counter % 1000, static_cast<char>('a' + counter % 26));
}

[[noreturn]] void runChild(const std::string& dir, int reportFd) {
    UserDefault store;
    store.setStorePath(dir);
    for (int counter = store.getIntegerForKey("counter") + 1;; ++counter) {
        store.setIntegerForKey("counter", counter);
        store.setStringForKey("copy", std::to_string(counter));
        store.setBoolForKey("odd", counter % 2 == 1);
        store.setStringForKey("pad", padFor(counter));
        if (counter % 3 == 0) {
            // The report follows the flush, so a number in the pipe stands for a finished save. A
            // kill between the two leaves the store ahead of the pipe, which is why the parent
            // checks with >= and not with equality.
            if (store.flush() && ::write(reportFd, &counter, sizeof counter) != sizeof counter) {
                ::_exit(2);
            }
        } else {
            store.onFrameEnd();
        }
    }
}

}  // namespace

// A child changes and flushes the store in a loop and is killed at random moments. After every
// kill the store opens cleanly, holds one whole save, and holds every flush that returned.
TEST(UserDefaultCrash, KilledWritersNeverLoseAFlushOrLeaveAPartialSave) {
    char pattern[] = "/tmp/cf-crash-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    std::mt19937 random(20141207);
    int verified = 0;
    int kills = 0;
    for (int round = 0; round < 200; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            runChild(dir, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::usleep(static_cast<useconds_t>(random() % 8000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own: " << status;
        ++kills;
        int reported = 0;
        int lastFlushed = 0;
        // The child is dead and the parent has closed its own write end, so read returns 0 once
        // the pipe is empty instead of blocking.
        while (::read(pipeFds[0], &reported, sizeof reported) == sizeof reported) {
            lastFlushed = reported;
        }
        ::close(pipeFds[0]);

        UserDefault store;
        store.setStorePath(dir);
        int counter = store.getIntegerForKey("counter");
        StoreOpenResult result = store.openResult();
        // Absent is accepted with counter 0 because the kill may come before the first save.
        ASSERT_TRUE(result == StoreOpenResult::Opened ||
                    (result == StoreOpenResult::Absent && counter == 0))
            << "round " << round;
        ASSERT_GE(counter, lastFlushed) << "a returned flush was lost in round " << round;
        ASSERT_GE(counter, verified) << "the store went back in round " << round;
        if (counter > 0) {
            ASSERT_EQ(store.getStringForKey("copy"), std::to_string(counter)) << round;
            ASSERT_EQ(store.getBoolForKey("odd"), counter % 2 == 1) << round;
            ASSERT_EQ(store.getStringForKey("pad"), padFor(counter)) << round;
        }
        verified = counter;
    }
    EXPECT_EQ(kills, 200);
    EXPECT_GT(verified, 0);
    std::printf("crash test: %d kills, store reached counter %d\n", kills, verified);
    fs::remove_all(dir);
}

#pragma once

// Cold-start timing shared by the start-up benchmarks: the benchmark spawns itself with a
// child flag and the write end of a pipe; the child starts, draws its first frame, writes one
// byte and leaves; the parent times process start to that byte.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace bench {

/// Seconds from spawning this executable with `childFlag` to the child's byte; false when the
/// child could not be spawned, wrote nothing or failed.
inline bool timeChildFirstFrame(const char* childFlag, double& seconds) {
    std::string self = "/proc/self/exe";
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(childFlag),
                    const_cast<char*>(fd.c_str()), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    close(fds[1]);
    char done = 0;
    ssize_t got = read(fds[0], &done, 1);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The benchmark loop over cold starts (manual time); the mean in milliseconds, or 0 when a
/// child failed (reported as `failure`).
inline double measureColdStarts(benchmark::State& state, const char* childFlag,
                                const char* failure) {
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!timeChildFirstFrame(childFlag, seconds)) {
            state.SkipWithError(failure);
            return 0;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total * 1e3 / static_cast<double>(state.iterations());
}

}  // namespace bench

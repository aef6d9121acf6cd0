// The front door: cold start of the game to the end of the home screen's first frame (a fresh
// process per run: GL context, the runner, start-up with every table it loads, the page index,
// the home screen's art and its first-visit gift, GL work included; budget 300 ms), and the
// first frame after the GL surface was lost and made again (budget one frame, 16.7 ms), with
// the restore itself beside it.
//
//   build/release/bench/bench_front
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>
#include "ColdStart.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/host/HostRunner.h"
#include "engine/render/GL.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using engine::Scene;
#include "platform/entry/GameEntry.h"
#include "platform/headless/HeadlessHost.h"

namespace {

constexpr const char* kChildFlag = "--home-first-frame-to-fd";
double g_coldStartMs = 0;
double g_restoreMs = 0;
double g_frameAfterRestoreMs = 0;
double g_steadyFrameMs = 0;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The game as a phone host starts it, on a fresh store in `data`.
bool startGame(platform::HeadlessHost& host, const std::string& data) {
    engine::HostStartOptions options = platform::gameStartOptions();
    options.resourceRoot = std::string(CF_SOURCE_DIR) + "/resources";
    options.dataDirectory = data;
    if (!engine::HostRunner::getInstance().start(std::move(options))) return false;
    if (!host.start(640, 1136)) return false;
    Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && std::strcmp(running->className(), "GameHomeScene") == 0;
}

std::string freshFolder() {
    char pattern[] = "/tmp/bench_front_XXXXXX";
    return mkdtemp(pattern);
}

// The child: start the game, draw the home screen's first frame, tell the parent, leave.
int firstFrame(int fd) {
    std::string data = freshFolder();
    platform::HeadlessHost host;
    if (!startGame(host, data)) return 1;
    host.step(1);
    glFinish();
    char done = 1;
    if (write(fd, &done, 1) != 1) return 1;
    engine::HostRunner::getInstance().stop();
    host.stop();
    std::filesystem::remove_all(data);
    return 0;
}

void BM_ColdStartToHomeFirstFrame(benchmark::State& state) {
    g_coldStartMs = bench::measureColdStarts(
        state, kChildFlag, "the child did not reach the home screen's first frame");
}
BENCHMARK(BM_ColdStartToHomeFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The surface lost and made again on the home screen: the restore (every texture reloaded),
// then the first frame after it (timed with the GL work finished).
void BM_FirstFrameAfterSurfaceRecreation(benchmark::State& state) {
    std::string data = freshFolder();
    platform::HeadlessHost host;
    if (!startGame(host, data)) {
        state.SkipWithError("the game did not start");
        return;
    }
    host.step(60);
    glFinish();
    double restore = 0, frame = 0;
    for (auto _ : state) {
        host.loseContext();
        auto start = Clock::now();
        if (!host.recreateContext()) {
            state.SkipWithError("recreate");
            break;
        }
        glFinish();
        restore += msSince(start);
        start = Clock::now();
        host.step(1);
        glFinish();
        double ms = msSince(start);
        frame += ms;
        state.SetIterationTime(ms / 1e3);
    }
    g_restoreMs = restore / static_cast<double>(state.iterations());
    g_frameAfterRestoreMs = frame / static_cast<double>(state.iterations());
    // The peer in the same run: an ordinary frame of the same screen.
    double steady = 0;
    constexpr int kSteadyFrames = 30;
    for (int i = 0; i < kSteadyFrames; ++i) {
        auto start = Clock::now();
        host.step(1);
        glFinish();
        steady += msSince(start);
    }
    g_steadyFrameMs = steady / kSteadyFrames;
    engine::HostRunner::getInstance().stop();
    host.stop();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_FirstFrameAfterSurfaceRecreation)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return firstFrame(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_coldStartMs > 0)
        std::printf("\ncold start to the home screen's first frame: %.1f ms (budget 300 ms)\n",
                    g_coldStartMs);
    if (g_frameAfterRestoreMs > 0)
        std::printf(
            "first frame after a surface recreation: %.2f ms (budget 16.7 ms); an ordinary "
            "frame of the same screen: %.2f ms; the restore before it: %.1f ms\n",
            g_frameAfterRestoreMs, g_steadyFrameMs, g_restoreMs);
    return 0;
}

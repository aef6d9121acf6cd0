// Every screen at its busiest moment, on the off-screen GL host with the shipped tables and
// art, as one table: engine-side CPU per frame (the main thread's CPU with nothing sent to GL:
// scheduler, actions, tree walk, batching), the most draw calls of any frame and of a typical
// (median) one, and the wall time of the same frames drawn by Mesa's llvmpipe with a glFinish
// at their end, p50 / p99 / max. The two kinds of frame alternate, so both see the same moment.
// Then the cold first frame of the home screen (caches empty: its pages decoded and uploaded).
//
//     build/release/bench/bench_screens
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameDriverScenes.h"
#include "engine/automation/DriverScenes.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

using bench_support::threadCpuMilliseconds;
using bench_support::wallMilliseconds;

// The shipped-art host, with a store of this run's own.
platform::HeadlessHost& host() {
    static bool made = false;
    platform::HeadlessHost& shipped = bench_support::shippedHost();
    if (!made) {
        made = true;
        bench_support::useFreshStore("bench_screens");
    }
    return shipped;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Frames as the game's runner runs them: after each, what the background decoder has finished
// is uploaded.
// The frames that lead to a screen's measured ones (its scene made, its start, the way to its
// busiest moment): the most main-thread CPU any one of them took, and which.
struct LeadIn {
    int frames = 0;
    int worstFrame = -1;
    double worstCpuMs = 0;
    double pendingCpuMs = 0;  // the scene's making, counted in the first frame as a tap would
};
LeadIn g_leadIn;

void frames(int count) {
    for (int i = 0; i < count; ++i) {
        const double begin = threadCpuMilliseconds();
        host().step(1);
        TextureCache::getInstance()->uploadDecodedPages();
        const double ms = threadCpuMilliseconds() - begin + g_leadIn.pendingCpuMs;
        g_leadIn.pendingCpuMs = 0;
        if (ms > g_leadIn.worstCpuMs) {
            g_leadIn.worstCpuMs = ms;
            g_leadIn.worstFrame = g_leadIn.frames;
        }
        ++g_leadIn.frames;
    }
}

TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }

void tap(float x, float y) {
    touches()->touchesBegan({7}, {Vec2(x, y)});
    frames(1);
    touches()->touchesEnded({7}, {Vec2(x, y)});
}

// A pull's drag across the field, one move per frame, while the frames are measured.
struct Screen {
    const char* name;
    std::vector<std::string> words;
    std::function<void()> reach;      // from the start to the busiest moment
    int frames;                       // measured frames (half of them drawn for real)
    std::function<void(int)> during;  // before measured frame i
};

void dragField(int i) {
    static const Vec2 holes[] = {{120, 300}, {320, 300}, {520, 300}, {220, 480},
                                 {420, 480}, {120, 640}, {320, 640}, {520, 640}};
    const int phase = i % 8;
    const Vec2 at = holes[(i / 8) % 8];
    if (phase == 0) touches()->touchesBegan({3}, {at});
    if (phase > 0 && phase < 7) touches()->touchesMoved({3}, {at + Vec2(0, 15.0f * phase)});
    if (phase == 7) touches()->touchesEnded({3}, {at + Vec2(0, 105)});
}

// The slowest frame drawn by GL: where in the run it came and where its time went.
struct Slowest {
    int frame = -1;         // index among the measured frames
    double wallMs = 0;      // step and glFinish
    double stepCpuMs = 0;   // main thread's CPU inside the step (GL driver calls included)
    double stepWallMs = 0;  // wall time of the step alone
    double finishMs = 0;    // waiting in glFinish (llvmpipe's threads rasterising)
    int texturesMade = 0;   // textures that came to life during the frame
    int drawCalls = 0;
    std::string madeFiles;  // the files of those textures
};

struct Row {
    std::string name;
    double cpuMs = 0;
    int mostDrawCalls = 0;
    int typicalDrawCalls = 0;
    double p50 = 0, p99 = 0, max = 0;
    Slowest slowest;
    double backlogMs = 0;  // GL work of the unmeasured frames, finished before measuring
    LeadIn leadIn;
};

Row measure(const Screen& screen) {
    Row row;
    row.name = screen.name;
    for (const std::string& word : screen.words) row.name += " " + word;
    std::string error;
    g_leadIn = LeadIn();
    const double making = threadCpuMilliseconds();
    Scene* scene = makeDriverScene(screen.name, screen.words, error);
    g_leadIn.pendingCpuMs = threadCpuMilliseconds() - making;
    if (!scene) {
        std::fprintf(stderr, "bench_screens: %s: %s\n", screen.name, error.c_str());
        return row;
    }
    Director::getInstance()->replaceScene(scene);
    frames(2);
    if (screen.reach) screen.reach();
    // The frames before the measured ones were only flushed: llvmpipe queues dozens of them,
    // and without this the first glFinish below would wait for all of them.
    const double backlogBegin = wallMilliseconds();
    glFinish();
    row.backlogMs = wallMilliseconds() - backlogBegin;
    row.leadIn = g_leadIn;
    Renderer* renderer = host().renderer();
    std::vector<double> cpu, wall;
    std::vector<int> calls;
    for (int i = 0; i < screen.frames; ++i) {
        if (screen.during) screen.during(i);
        if (i % 2 == 0) {
            renderer->setGLSubmission(false);
            const double begin = threadCpuMilliseconds();
            frames(1);
            cpu.push_back(threadCpuMilliseconds() - begin);
            renderer->setGLSubmission(true);
            calls.push_back(renderer->lastFrameStats().drawCalls);
        } else {
            const std::size_t texturesBefore = Texture2D::liveTextures().size();
            const double cpuBegin = threadCpuMilliseconds();
            const double begin = wallMilliseconds();
            frames(1);
            const double stepped = wallMilliseconds();
            const double stepCpu = threadCpuMilliseconds() - cpuBegin;
            glFinish();
            const double end = wallMilliseconds();
            wall.push_back(end - begin);
            calls.push_back(renderer->lastFrameStats().drawCalls);
            if (end - begin > row.slowest.wallMs) {
                row.slowest = {i,
                               end - begin,
                               stepCpu,
                               stepped - begin,
                               end - stepped,
                               static_cast<int>(Texture2D::liveTextures().size()) -
                                   static_cast<int>(texturesBefore),
                               renderer->lastFrameStats().drawCalls,
                               {}};
                const auto& live = Texture2D::liveTextures();
                for (std::size_t t = texturesBefore; t < live.size(); ++t)
                    row.slowest.madeFiles += " " + live[t]->getFilePath();
            }
        }
    }
    std::vector<double> callValues(calls.begin(), calls.end());
    row.cpuMs = percentile(cpu, 0.5);
    row.mostDrawCalls = *std::max_element(calls.begin(), calls.end());
    row.typicalDrawCalls = static_cast<int>(percentile(callValues, 0.5));
    row.p50 = percentile(wall, 0.5);
    row.p99 = percentile(wall, 0.99);
    row.max = *std::max_element(wall.begin(), wall.end());
    return row;
}

}  // namespace

int main() {
    host();
    registerGameDriverScenes();
    DeviceClock::getInstance().setFixedLocalTime(LocalDateTime{2026, 1, 1, 10, 0, 0, 4});
    RandomSource::getInstance().setSeed(1);

    // The cold first frame of the home screen, before any screen has loaded its art.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist");
    std::string error;
    const double coldBegin = wallMilliseconds();
    Director::getInstance()->runWithScene(makeDriverScene("GameHomeScene", {}, error));
    frames(1);
    glFinish();
    const double coldMs = wallMilliseconds() - coldBegin;

    // What the runner does after the first frame: the pages nobody has asked for decode on
    // worker threads while the home screen shows, and arrive in the frames that follow.
    TextureCache::getInstance()->decodePagesInBackground();
    double arrivingMax = 0, arrivingCpuMax = 0;
    int arrivingFrame = -1, arrivingPages = 0, mostPagesInAFrame = 0;
    for (int i = 0; i < 120; ++i) {
        const std::size_t before = TextureCache::getInstance()->textureCount();
        const double cpuBegin = threadCpuMilliseconds();
        const double begin = wallMilliseconds();
        frames(1);
        arrivingCpuMax = std::max(arrivingCpuMax, threadCpuMilliseconds() - cpuBegin);
        glFinish();
        const double ms = wallMilliseconds() - begin;
        const int pages = static_cast<int>(TextureCache::getInstance()->textureCount() - before);
        arrivingPages += pages;
        mostPagesInAFrame = std::max(mostPagesInAFrame, pages);
        if (ms > arrivingMax) {
            arrivingMax = ms;
            arrivingFrame = i;
        }
    }

    const std::vector<Screen> screens = {
        {"GameHomeScene", {}, [] { frames(60); }, 240, nullptr},
        {"GameLoadingScene", {}, nullptr, 60, nullptr},
        // The gift box answered, past the count-down: carrots grow while a finger pulls.
        {"GamePlayScene",
         {},
         [] {
             frames(60);
             tap(320, 300);
             frames(300);
         },
         600,
         dragField},
        // A round's carrots streaming out of the held bottle while the counters tally.
        {"GameScoreScene",
         {"98765", "40",  "40",  "20",  "2",   "321", "77",  "101", "102",
          "201",   "301", "602", "101", "102", "201", "301", "602", "101",
          "102",   "201", "301", "602", "101", "102", "201"},
         [] {
             touches()->touchesBegan({1}, {Vec2(326, 310)});
             touches()->touchesMoved({1}, {Vec2(326, 370)});
             touches()->touchesEnded({1}, {Vec2(326, 370)});
             touches()->touchesBegan({2}, {Vec2(290, 150)});
             frames(30);
         },
         300,
         nullptr},
        {"GameLocalRankingLayer", {}, nullptr, 200, nullptr},
        // Both wheels spinning.
        {"GameLotteryLayer",
         {},
         [] {
             frames(30);
             tap(100, 650);
             tap(100, 200);
         },
         300,
         nullptr},
        // A page turning.
        {"GameAlbumLayer",
         {},
         [] { frames(60); },
         120,
         [](int i) {
             if (i % 40 == 0) touches()->touchesBegan({4}, {Vec2(500, 1080)});
             if (i % 40 > 0 && i % 40 < 6)
                 touches()->touchesMoved({4}, {Vec2(500 - 40.0f * (i % 40), 1080)});
             if (i % 40 == 6) touches()->touchesEnded({4}, {Vec2(260, 1080)});
         }},
        {"GameTeachingScene", {}, [] { frames(60); }, 300, nullptr},
        {"GameItemTeachingScene", {}, [] { frames(60); }, 300, nullptr},
        {"GameTimeTeachingScene", {}, [] { frames(60); }, 300, nullptr},
    };

    std::printf("%-24s %10s %9s %9s %9s %9s %9s\n", "screen", "cpu ms", "calls", "calls max",
                "p50 ms", "p99 ms", "max ms");
    std::vector<Row> slowest;
    for (const Screen& screen : screens) {
        Row row = measure(screen);
        std::printf("%-24.24s %10.3f %9d %9d %9.2f %9.2f %9.2f\n", row.name.c_str(), row.cpuMs,
                    row.typicalDrawCalls, row.mostDrawCalls, row.p50, row.p99, row.max);
        slowest.push_back(row);
    }
    std::printf(
        "\nslowest drawn frame of each screen: its index among the measured frames, the "
        "step's wall and main-thread CPU, the glFinish wait, textures made; and the GL work "
        "queued by the frames before the measured ones, and the most main-thread CPU of one of "
        "those (the scene's making counted in the first), with its index\n");
    std::printf("%-24s %6s %9s %9s %9s %9s %5s %5s %10s %11s %4s\n", "screen", "frame", "wall ms",
                "step ms", "step cpu", "finish ms", "tex", "calls", "backlog ms", "lead-in cpu",
                "at");
    for (const Row& row : slowest) {
        const Slowest& f = row.slowest;
        std::printf("%-24.24s %6d %9.2f %9.2f %9.2f %9.2f %5d %5d %10.2f %11.2f %4d\n",
                    row.name.c_str(), f.frame, f.wallMs, f.stepWallMs, f.stepCpuMs, f.finishMs,
                    f.texturesMade, f.drawCalls, row.backlogMs, row.leadIn.worstCpuMs,
                    row.leadIn.worstFrame);
        if (!f.madeFiles.empty()) std::printf("    textures made:%s\n", f.madeFiles.c_str());
    }
    std::printf("cold first frame of the home screen: %.1f ms\n", coldMs);
    std::printf(
        "the 120 home frames after it, while %d pages arrive from the background "
        "decoder (at most %d in one frame): slowest %.1f ms (frame %d); most main-thread "
        "CPU in one frame's step and upload %.1f ms\n",
        arrivingPages, mostPagesInAFrame, arrivingMax, arrivingFrame, arrivingCpuMax);
    Director::getInstance()->end();
    host().step(1);
    return 0;
}

// The transition mask, each figure from a fresh process (no state warmed by an earlier run):
// the entry frame of the first transition after start-up and of a later one, as main-thread
// CPU with GL submission off (engine only), the wall time of every frame of the transition
// with GL on and the host's end-of-frame flush (the slowest is reported), and, steadier on a
// loaded machine, the CPU time of all the process's threads (the driver's rasteriser threads
// too) of every frame finished with glFinish (the slowest is reported).
//
//   build/release/bench/bench_transition [runs]
//   BENCH_TRANSITION_FRAMES=1 prints every frame's figure of a child to stderr.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameStartup.h"
#include "GameTransitionMask.h"
#include "engine/host/HostRunner.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/RandomSource.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

constexpr const char* kChildFlag = "--transition-child";

double nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

Scene* screen(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    for (int i = 0; i < 12; ++i) {
        if (Sprite* sprite = Sprite::create("playui_pointer.png")) {
            sprite->setPosition(60.0f + 45 * i, 300.0f + 30 * i);
            scene->addChild(sprite);
        }
    }
    return scene;
}

// One child: start as the game host does (the pool filled after the first frame), optionally
// run a whole transition first, then time the entry frame of the next one (GL off) or every
// frame of it (GL on, flushed). Prints milliseconds.
int child(bool later, bool glOn, bool finished) {
    platform::HeadlessHost host;
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(CF_SOURCE_DIR);
    files.removeAllSearchPaths();
    files.addSearchPath("resources");
    if (!host.start(640, 1136)) return 1;
    if (!TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist")) return 1;
    RandomSource::getInstance().setSeed(3);
    Director* director = Director::getInstance();
    Renderer* renderer = host.renderer();
    director->runWithScene(screen(Color4B{200, 40, 40, 255}));
    host.step(1);
    // What the runner does for the game after its first frame.
    HostStartOptions options;
    setUpGameStart(options);
    renderer->renderTargetPool().reserve(options.keptWindowImages, 640, 1136);
    renderer->warmBlendFunctions(options.warmBlendFunctions);
    host.step(1);
    // What the game does at launch: the mask's shapes decode on the workers and upload a frame
    // at a time; a first change of screen comes once they are in (a few frames after start).
    TextureCache* textures = TextureCache::getInstance();
    textures->decodeImagesInBackground(GameTransitionMask::maskImageNames());
    for (int frame = 0; frame < 600; ++frame) {
        bool loaded = true;
        for (const std::string& mask : GameTransitionMask::maskImageNames())
            loaded = loaded && textures->textureForKey(mask);
        if (loaded) break;
        host.step(1);
        usleep(1000);
    }
    const int frames = static_cast<int>(1.6f * 60) + 3;
    if (later) {
        director->replaceScene(GameTransitionMask::create(1.6f, screen(Color4B{40, 200, 40, 255})));
        host.step(frames);
    }
    director->replaceScene(GameTransitionMask::create(1.6f, screen(Color4B{40, 40, 200, 255})));
    if (!glOn) {
        renderer->setGLSubmission(false);
        double start = nowNs(CLOCK_THREAD_CPUTIME_ID);
        host.step(1);
        std::printf("%.4f\n", (nowNs(CLOCK_THREAD_CPUTIME_ID) - start) / 1e6);
        renderer->setGLSubmission(true);
    } else {
        double slowest = 0;
        int slowestFrame = 0;
        const clockid_t clock = finished ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC;
        if (finished) glFinish();
        for (int i = 0; i < frames; ++i) {
            double start = nowNs(clock);
            host.step(1);
            if (finished) glFinish();
            double ns = nowNs(clock) - start;
            if (ns > slowest) slowest = ns, slowestFrame = i;
            if (std::getenv("BENCH_TRANSITION_FRAMES"))
                std::fprintf(stderr, "frame %d: %.2f ms\n", i, ns / 1e6);
        }
        if (std::getenv("BENCH_TRANSITION_VERBOSE"))
            std::fprintf(stderr, "slowest frame: %d of %d\n", slowestFrame, frames);
        std::printf("%.4f\n", slowest / 1e6);
    }
    director->reset();
    return 0;
}

double runChild(const char* self, const char* which) {
    std::string command = std::string(self) + " " + kChildFlag + " " + which;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    double ms = -1;
    if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
    return pclose(out) == 0 ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0)
        return child(std::strcmp(argv[2], "later") == 0, std::strcmp(argv[3], "cpu") != 0,
                     std::strcmp(argv[3], "finished") == 0);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    // popen runs a shell, whose /proc/self/exe is the shell: name this program by its path.
    char path[4096] = {};
    if (readlink("/proc/self/exe", path, sizeof path - 1) <= 0) return 1;
    const char* self = path;
    struct Row {
        const char* name;
        const char* args;
        const char* what;
    } rows[] = {
        {"first transition, entry frame", "first cpu", "engine CPU, GL off"},
        {"later transition, entry frame", "later cpu", "engine CPU, GL off"},
        {"first transition, slowest frame", "first gl", "wall, GL on, flushed"},
        {"later transition, slowest frame", "later gl", "wall, GL on, flushed"},
        {"first transition, slowest frame", "first finished", "all threads' CPU, glFinish"},
        {"later transition, slowest frame", "later finished", "all threads' CPU, glFinish"},
    };
    constexpr std::size_t kRows = sizeof rows / sizeof rows[0];
    std::printf("transition mask, a fresh process per figure, median of %d:\n", runs);
    // Interleaved, so drift of the machine touches every row alike.
    std::vector<std::vector<double>> figures(kRows);
    for (int r = 0; r < runs; ++r) {
        for (std::size_t i = 0; i < kRows; ++i) {
            double ms = runChild(self, rows[i].args);
            if (ms < 0) {
                std::fprintf(stderr, "bench_transition: child \"%s\" failed\n", rows[i].args);
                return 1;
            }
            figures[i].push_back(ms);
        }
    }
    for (std::size_t i = 0; i < kRows; ++i)
        std::printf("  %-34s %9.3f ms  (%s)\n", rows[i].name, median(figures[i]), rows[i].what);
    return 0;
}

// The frames that are not like the others: the one that makes a screen, the one that uploads a
// page the background decoder finished, and the frames after a start tapped as early as the
// home screen takes touches, on the off-screen GL host with the shipped tables and art.
//
// - A screen's building frame: its scene made by the driver's factory, run, and stepped once,
//   main-thread CPU with the renderer's GL submission off (the engine's own work and the
//   driver's texture uploads; nothing drawn); median of five, with its pages already uploaded
//   (as the background decoding leaves them) and, once, from an empty texture cache (every
//   file the screen draws from decoded on the main thread). Budget: 4 ms with its pages in.
// - A page's upload frame: a step with one finished page taken from the workers, main-thread
//   CPU, GL submission off; every shipped page. Budget: 4 ms.
// - The early start: the home screen's first frame from a cold cache, then what the runner does
//   for the game after that frame (window images kept, driver pipelines built, the background
//   decoding started if the game asks for it: it does not, the round made at the tap has its
//   pages decoded on the workers while the mask closes), then a tap on start at once; the slowest
//   of the next 120 frames, wall time with GL on (each frame flushed and bounded as the headless
//   host bounds it, so a frame's wall time is its own), and the most main-thread CPU. Budget:
//   16.7 ms wall.
//
//     build/release/bench/bench_screen_frames [--frames]
//
// --frames prints every frame of the early start.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "GameDriverScenes.h"
#include "GameHomeLayer.h"
#include "GameStartup.h"
#include "engine/automation/DriverScenes.h"
#include "engine/host/HostRunner.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using bench_support::threadCpuMilliseconds;
using bench_support::wallMilliseconds;

platform::HeadlessHost& host() {
    static bool made = false;
    platform::HeadlessHost& shipped = bench_support::shippedHost();
    if (!made) {
        made = true;
        bench_support::useFreshStore("bench_screen_frames");
        UserDefault& store = UserDefault::getInstance();
        // A player past the first-visit gift and the help: start goes straight to a round.
        store.setBoolForKey("Free_Box", true);
        store.setBoolForKey("game_first", true);
    }
    return shipped;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void coldCache() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist");
}

void leave() {
    Director::getInstance()->runWithScene(Scene::create());
    host().step(2);
}

// Main-thread CPU of making `name` and its first step.
double buildFrame(const std::string& name) {
    std::string error;
    const double begin = threadCpuMilliseconds();
    Scene* scene = makeDriverScene(name, {}, error);
    if (!scene) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::exit(1);
    }
    Director::getInstance()->runWithScene(scene);
    host().step(1);
    return threadCpuMilliseconds() - begin;
}

}  // namespace

int main(int argc, char** argv) {
    const bool everyFrame = argc > 1 && std::string(argv[1]) == "--frames";
    registerGameDriverScenes();
    host();
    Renderer* renderer = host().renderer();
    const char* const screens[] = {
        "GameHomeScene",         "GameLoadingScene",      "GamePlayScene",
        "GameLocalRankingLayer", "GameLotteryLayer",      "GameAlbumLayer",
        "GameTeachingScene",     "GameItemTeachingScene", "GameTimeTeachingScene"};
    renderer->setGLSubmission(false);
    std::printf("%-24s %16s %16s\n", "screen", "build ms, warm", "build ms, cold");
    for (const char* name : screens) {
        coldCache();
        const double cold = buildFrame(name);
        leave();
        std::vector<double> warm;
        for (int i = 0; i < 5; ++i) {
            warm.push_back(buildFrame(name));
            leave();
        }
        std::printf("%-24s %16.2f %16.2f\n", name, median(warm), cold);
    }

    std::printf("\n%-28s %16s\n", "page", "upload frame ms");
    coldCache();
    std::vector<std::string> pages;
    for (const char* image : {"carrot_1001.png", "hole_back_morning.png", "bottle_morning.png",
                              "play_ui_pause_back_2.png", "score_album.png", "item_1001_detail.png",
                              "home_title.png", "lead_hand.png"}) {
        coldCache();
        Director::getInstance()->runWithScene(Scene::create());
        TextureCache* cache = TextureCache::getInstance();
        const std::size_t before = cache->textureCount();
        cache->decodeImagesInBackground({image});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const double begin = threadCpuMilliseconds();
        host().step(1);
        cache->uploadDecodedPages();
        const double ms = threadCpuMilliseconds() - begin;
        std::printf("%-28s %16.2f%s\n", image, ms,
                    cache->textureCount() > before ? "" : " (nothing uploaded)");
    }

    // The early start, as a player sees it: GL on.
    renderer->setGLSubmission(true);
    coldCache();
    TextureCache* cache = TextureCache::getInstance();
    cache->decodeImagesInBackground(GameHomeLayer::firstFrameImages());
    std::string error;
    Director::getInstance()->runWithScene(makeDriverScene("GameHomeScene", {}, error));
    host().step(1);
    // What the runner does for the game after its first frame.
    HostStartOptions options;
    setUpGameStart(options);
    const Size window = Director::getInstance()->getWinSize();
    renderer->renderTargetPool().reserve(options.keptWindowImages, static_cast<int>(window.width),
                                         static_cast<int>(window.height));
    renderer->warmBlendFunctions(options.warmBlendFunctions);
    if (options.decodePagesInBackground) cache->decodePagesInBackground();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    double slowest = 0, mostCpu = 0, tapWall = 0, tapCpu = 0;
    int slowestAt = -1, mostCpuAt = -1;
    for (int i = 0; i < 120; ++i) {
        // Down, then up a frame later: the up makes the round and starts the change of screen.
        if (i == 0) touches->touchesBegan({1}, {Vec2(320, 260)});
        if (i == 1) touches->touchesEnded({1}, {Vec2(320, 260)});
        const double begin = wallMilliseconds();
        const double cpuBegin = threadCpuMilliseconds();
        host().step(1);
        cache->uploadDecodedPages();
        const double ms = wallMilliseconds() - begin;
        const double cpu = threadCpuMilliseconds() - cpuBegin;
        if (everyFrame) std::printf("frame %3d %7.2f ms wall %6.2f ms CPU\n", i, ms, cpu);
        if (i == 1) {
            tapWall = ms;
            tapCpu = cpu;
        }
        if (cpu > mostCpu) {
            mostCpu = cpu;
            mostCpuAt = i;
        }
        if (ms > slowest) {
            slowest = ms;
            slowestAt = i;
        }
    }
    std::printf(
        "\nstart tapped on the home screen's first frame that takes touches (up on frame 1):\n"
        "  the tap's frame %.2f ms wall, %.2f ms main-thread CPU\n"
        "  slowest of the 120 frames %.2f ms wall (frame %d); most main-thread CPU %.2f ms "
        "(frame %d)\n  now on %s\n",
        tapWall, tapCpu, slowest, slowestAt, mostCpu, mostCpuAt,
        Director::getInstance()->getRunningScene()->className());
    Director::getInstance()->end();
    host().step(1);
    return 0;
}

// Start-up: the time to register every shared atlas page the shipped index lists, and the
// cold time from process start to the end of the first frame of a scene with a few packed
// sprites on the headless host (a fresh process per run: loading, GL context, index, page
// decoding and the frame, GL work included).
//
//   build/release/bench/bench_startup
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "ColdStart.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

constexpr const char* kChildFlag = "--first-frame-to-fd";
const char* const kPackedImages[] = {"Lottery_BG.png", "playui_pointer.png",
                                     "effect_countdown_1.png", "play_item_snail_effect_2.png"};
double g_registerMs = 0;
double g_coldStartMs = 0;

void useShippedResources() {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(CF_SOURCE_DIR);
    files.removeAllSearchPaths();
    files.addSearchPath("resources");
}

// The child: start as the game will, draw one frame, tell the parent, leave.
int firstFrame(int fd) {
    platform::HeadlessHost host;
    useShippedResources();
    if (!host.start(640, 1136)) return 1;
    if (!TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist")) return 1;
    Scene* scene = Scene::create();
    float y = 200;
    for (const char* name : kPackedImages) {
        Sprite* sprite = Sprite::create(name);
        if (!sprite) return 1;
        sprite->setPosition(320, y += 150);
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    host.step(1);
    glFinish();
    char done = 1;
    if (write(fd, &done, 1) != 1) return 1;
    Director::getInstance()->reset();
    return 0;
}

void BM_RegisterShippedIndex(benchmark::State& state) {
    useShippedResources();
    TextureCache* cache = TextureCache::getInstance();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        AutoreleasePool::push();
        cache->removeImageRegionIndex();
        if (!cache->addImageRegionIndexList("pages/index.plist")) state.SkipWithError("index");
        AutoreleasePool::pop();
    }
    state.counters["regions"] = static_cast<double>(cache->imageRegionCount());
    state.counters["textures_decoded"] = static_cast<double>(cache->textureCount());
    g_registerMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(state.iterations());
    cache->removeImageRegionIndex();
}
BENCHMARK(BM_RegisterShippedIndex)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    g_coldStartMs =
        bench::measureColdStarts(state, kChildFlag, "the child did not draw its first frame");
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return firstFrame(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_registerMs > 0)
        std::printf("\nregistering the shipped page index: %.2f ms, no page decoded\n",
                    g_registerMs);
    if (g_coldStartMs > 0)
        std::printf("cold start to first frame: %.1f ms (budget 300 ms)\n", g_coldStartMs);
    return 0;
}

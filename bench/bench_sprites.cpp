// Sprite submission: the engine's main-thread CPU per sprite to turn, visit and batch a field
// of rotating sprites with GL submission off (the batches are built, nothing is sent), against
// SDL2's own renderer queueing the same rotated copies through its GLES2 driver, in
// interleaved pairs of runs (median of the pairs' ratios), at 1,000 and 10,000 sprites; bytes
// of vertex data per sprite; and, for information, the whole engine frame with GL on and a
// glFinish at its end, with a hash of that frame's pixels, so that builds can be held to the
// same picture.
//
//   build/release/bench/bench_sprites [pairs]     (no display needed: SDL's off-screen driver)
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

constexpr int kFramesPerRun = 40;

double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double wallNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// FNV-1a over the bytes.
std::uint64_t hashOf(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Sprites of one atlas frame that all turn a little every frame, so every transform is rebuilt.
struct Field {
    Ref<Scene> scene;
    std::vector<Sprite*> sprites;
    int frame = 0;
    Field(SpriteFrame* look, int count) {
        scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            Sprite* sprite = Sprite::createWithSpriteFrame(look);
            sprite->setPosition(static_cast<float>((i * 37) % 640),
                                static_cast<float>((i * 91) % 1136));
            sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
    }
    void drawFrame(Renderer& renderer) {
        ++frame;
        for (std::size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setRotation(static_cast<float>((frame + static_cast<int>(i)) % 360));
        renderer.beginFrame();
        scene->visit(renderer, AffineTransform());
        renderer.endFrame();
    }
};

// Engine CPU per sprite over one run, GL submission off.
double engineRun(Field& field, Renderer& renderer) {
    renderer.setGLSubmission(false);
    double start = threadCpuNs();
    for (int i = 0; i < kFramesPerRun; ++i) field.drawFrame(renderer);
    double ns = threadCpuNs() - start;
    renderer.setGLSubmission(true);
    return ns / kFramesPerRun / static_cast<double>(field.sprites.size());
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::string driver = "none";
    std::string videoDriver = "none";
    int frame = 0;

    bool open() {
        // The same GL driver as the engine's, without a display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        if (const char* name = SDL_GetCurrentVideoDriver()) videoDriver = name;
        window = SDL_CreateWindow("bench", 0, 0, 640, 1136, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return false;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0) driver = info.name;
        SDL_Surface* image =
            SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
        SDL_FillRect(image, nullptr, 0xff8800ff);
        texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        if (!texture) return false;
        SDL_SetTextureAlphaMod(texture, 200);
        return true;
    }
    // SDL CPU per sprite to queue one run's copies; its flush to the driver is not timed, as
    // the engine's is not.
    double run(int count) {
        double ns = 0;
        for (int f = 0; f < kFramesPerRun; ++f) {
            ++frame;
            double start = threadCpuNs();
            for (int i = 0; i < count; ++i) {
                SDL_Rect dst{(i * 37) % 640 - 32, (i * 91) % 1136 - 32, 64, 64};
                SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(128 + i % 128));
                SDL_RenderCopyEx(renderer, texture, nullptr, &dst, (frame + i) % 360, nullptr,
                                 SDL_FLIP_NONE);
            }
            ns += threadCpuNs() - start;
            SDL_RenderFlush(renderer);
            SDL_RenderClear(renderer);
        }
        return ns / kFramesPerRun / count;
    }
    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int pairs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);
    platform::HeadlessHost host;
    FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/tests/fixtures/render");
    if (!host.start(640, 1136)) {
        std::fprintf(stderr, "bench_sprites: no headless GL context\n");
        return 1;
    }
    Renderer& renderer = *host.renderer();
    AutoreleasePool::push();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    SpriteFrame* look = SpriteFrameCache::getInstance()->spriteFrameByName("carrot.png");
    if (!look) {
        std::fprintf(stderr, "bench_sprites: fixture atlas missing\n");
        return 1;
    }
    const int counts[] = {1000, 10000};
    std::vector<Field*> fields;
    for (int count : counts) fields.push_back(new Field(look, count));

    // For a profiler: the engine side alone, over and over.
    if (std::getenv("BENCH_SPRITES_ENGINE_ONLY")) {
        for (Field* field : fields) {
            double best = 1e9;
            for (int i = 0; i < 30; ++i) best = std::min(best, engineRun(*field, renderer));
            std::printf("%zu sprites: best %.1f ns per sprite\n", field->sprites.size(), best);
        }
        return 0;
    }
    // The whole frame with llvmpipe doing the GPU's work, finished: for information only.
    std::printf("engine frame with GL on and glFinish (wall, median of %d frames):\n", 15);
    for (Field* field : fields) {
        std::vector<double> walls;
        for (int i = 0; i < 15; ++i) {
            double start = wallNs();
            field->drawFrame(renderer);
            glFinish();
            walls.push_back(wallNs() - start);
        }
        const std::uint64_t picture =
            hashOf(readFramebufferPixels(renderer.getFramebuffer(), renderer.getFramebufferWidth(),
                                         renderer.getFramebufferHeight()));
        std::printf("  %6zu sprites: %8.3f ms, %d draw call(s), pixels of the last %016llx\n",
                    field->sprites.size(), median(walls) / 1e6, renderer.lastFrameStats().drawCalls,
                    static_cast<unsigned long long>(picture));
    }
    // Warm both sides once before the pairs.
    for (Field* field : fields) engineRun(*field, renderer);
    const FrameStats stats = renderer.lastFrameStats();
    const double bytesPerSprite = stats.quads ? double(stats.vertexBytes) / stats.quads : 0;

    Sdl sdl;
    const bool sdlOpen = sdl.open();
    std::printf("\nSDL_Renderer: video driver %s, render driver %s\n", sdl.videoDriver.c_str(),
                sdl.driver.c_str());
    std::printf(
        "\nper sprite, main-thread CPU, engine with GL submission off (%d pairs of %d "
        "frames):\n",
        pairs, kFramesPerRun);
    std::printf("  %8s  %12s  %12s  %14s\n", "sprites", "engine ns", "SDL ns", "engine / SDL");
    int status = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        Field& field = *fields[k];
        const int count = static_cast<int>(field.sprites.size());
        if (sdlOpen) sdl.run(count);
        std::vector<double> engine, other, ratios;
        for (int p = 0; p < pairs; ++p) {
            engine.push_back(engineRun(field, renderer));
            if (!sdlOpen) continue;
            other.push_back(sdl.run(count));
            ratios.push_back(engine.back() / other.back());
        }
        if (sdlOpen && sdl.driver == "opengles2") {
            std::printf("  %8d  %12.1f  %12.1f  %14.2f\n", count, median(engine), median(other),
                        median(ratios));
        } else {
            // A ratio against another SDL back end would compare different work.
            std::printf("  %8d  %12.1f  %12s  %14s\n", count, median(engine), "-", "-");
            status = 2;
        }
    }
    std::printf("\nvertex data per sprite: %.0f bytes\n", bytesPerSprite);
    if (status) std::printf("no ratio: SDL did not give its opengles2 renderer\n");
    for (Field* field : fields) delete field;
    AutoreleasePool::pop();
    host.stop();
    return status;
}

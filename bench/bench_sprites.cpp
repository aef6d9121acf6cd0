// Sprite submission: the engine's CPU time per frame to build and submit 2,000 sprites (from
// one atlas page, and from 20 separate textures), draw calls and bytes per sprite; and, in the
// same run, the same 2,000 sprites queued through SDL2's own renderer, as a ratio.
//
//   build/release/bench/bench_sprites                (needs no display; uses xvfb's if set)
//   xvfb-run -a build/release/bench/bench_sprites    (SDL's opengles2 driver on a window)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;

struct Figures {
    double nsPerFrame = 0;
    double drawCalls = 0;
    double bytesPerSprite = 0;
};
Figures g_atlas, g_textures, g_sdl;
std::string g_sdlDriver = "none";

platform::HeadlessHost& host() {
    static platform::HeadlessHost h;
    if (!h.isStarted()) {
        FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) +
                                                 "/tests/fixtures/render");
        h.start(640, 1136);
    }
    return h;
}

// A field of sprites that all turn a little every frame, so every transform is rebuilt.
struct Field {
    Ref<Scene> scene;
    std::vector<Sprite*> sprites;
    explicit Field(const std::vector<SpriteFrame*>& frames) {
        scene = Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            // Consecutive sprites share a frame's texture in runs of kSprites / frames.
            SpriteFrame* frame = frames[static_cast<std::size_t>(i) * frames.size() / kSprites];
            Sprite* sprite = Sprite::createWithSpriteFrame(frame);
            sprite->setPosition(static_cast<float>((i * 37) % 640),
                                static_cast<float>((i * 91) % 1136));
            sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
    }
    void turn(int frame) {
        for (std::size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setRotation(static_cast<float>((frame + static_cast<int>(i)) % 360));
    }
};

void runEngineFrames(benchmark::State& state, const std::vector<SpriteFrame*>& frames,
                     Figures& out) {
    Renderer* renderer = host().renderer();
    AutoreleasePool::push();
    Field field(frames);
    renderer->setGLSubmission(false);
    int frame = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        field.turn(++frame);
        renderer->beginFrame();
        field.scene->visit(*renderer, AffineTransform());
        renderer->endFrame();
    }
    double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    renderer->setGLSubmission(true);
    const FrameStats& stats = renderer->lastFrameStats();
    out.nsPerFrame = ns / static_cast<double>(state.iterations());
    out.drawCalls = stats.drawCalls;
    out.bytesPerSprite = stats.quads ? double(stats.vertexBytes) / stats.quads : 0;
    state.counters["draw_calls"] = out.drawCalls;
    state.counters["bytes_per_sprite"] = out.bytesPerSprite;
    state.counters["ns_per_sprite"] = out.nsPerFrame / kSprites;
    AutoreleasePool::pop();
}

void BM_EngineSpritesOneAtlas(benchmark::State& state) {
    host();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    std::vector<SpriteFrame*> frames;
    for (const char* name : {"carrot.png", "quad.png", "bar.png", "corner.png"})
        frames.push_back(SpriteFrameCache::getInstance()->spriteFrameByName(name));
    runEngineFrames(state, frames, g_atlas);
}
BENCHMARK(BM_EngineSpritesOneAtlas)->Unit(benchmark::kMicrosecond);

void BM_EngineSpritesTwentyTextures(benchmark::State& state) {
    host();
    AutoreleasePool::push();
    std::vector<Ref<Texture2D>> textures;
    std::vector<SpriteFrame*> frames;
    std::vector<std::uint8_t> pixels(32 * 32 * 4);
    for (int t = 0; t < 20; ++t) {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(t * 12 + i);
        textures.emplace_back(Texture2D::createWithPixels(pixels.data(), 32, 32));
        frames.push_back(SpriteFrame::createWithTexture(textures.back(), Rect(0, 0, 32, 32)));
    }
    runEngineFrames(state, frames, g_textures);
    AutoreleasePool::pop();
}
BENCHMARK(BM_EngineSpritesTwentyTextures)->Unit(benchmark::kMicrosecond);

// The whole frame with llvmpipe doing the GPU's work: fill-bound, for information only.
void BM_EngineSpritesOneAtlasWithGL(benchmark::State& state) {
    Renderer* renderer = host().renderer();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    AutoreleasePool::push();
    Field field({SpriteFrameCache::getInstance()->spriteFrameByName("carrot.png")});
    int frame = 0;
    for (auto _ : state) {
        field.turn(++frame);
        renderer->beginFrame();
        field.scene->visit(*renderer, AffineTransform());
        renderer->endFrame();
        glFinish();
    }
    AutoreleasePool::pop();
}
BENCHMARK(BM_EngineSpritesOneAtlasWithGL)->Unit(benchmark::kMillisecond);

// SDL's renderer: one texture, 2,000 rotated copies queued per frame (its batching on); the
// queueing is timed, the flush to the driver is not, as for the engine above.
void BM_SdlRendererSprites(benchmark::State& state) {
    // SDL makes its own GL context current on this thread: the engine's goes first.
    host().stop();
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;
    if (std::getenv("DISPLAY") && SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        window = SDL_CreateWindow("bench", 0, 0, 640, 1136, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    g_sdlDriver = info.name;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(image, nullptr, 0xff8800ff);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureAlphaMod(texture, 200);
    int frame = 0;
    double ns = 0;
    for (auto _ : state) {
        ++frame;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSprites; ++i) {
            SDL_Rect dst{(i * 37) % 640 - 32, (i * 91) % 1136 - 32, 64, 64};
            SDL_RenderCopyEx(renderer, texture, nullptr, &dst, (frame + i) % 360, nullptr,
                             SDL_FLIP_NONE);
        }
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                  .count();
        state.PauseTiming();
        SDL_RenderFlush(renderer);
        state.ResumeTiming();
    }
    g_sdl.nsPerFrame = ns / static_cast<double>(state.iterations());
    state.counters["ns_per_sprite"] = g_sdl.nsPerFrame / kSprites;
    state.SetLabel(g_sdlDriver);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlRendererSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_atlas.nsPerFrame > 0) {
        std::printf("\n2,000 sprites, engine side per frame (GL excluded):\n");
        std::printf("  one atlas:    %8.3f ms, %g draw call(s), %g bytes per sprite\n",
                    g_atlas.nsPerFrame / 1e6, g_atlas.drawCalls, g_atlas.bytesPerSprite);
        std::printf("  20 textures:  %8.3f ms, %g draw call(s), %g bytes per sprite\n",
                    g_textures.nsPerFrame / 1e6, g_textures.drawCalls, g_textures.bytesPerSprite);
    }
    if (g_sdl.nsPerFrame > 0 && g_atlas.nsPerFrame > 0)
        std::printf("  SDL_Renderer (%s, batching on): %8.3f ms; engine / SDL = %.2f\n",
                    g_sdlDriver.c_str(), g_sdl.nsPerFrame / 1e6,
                    g_atlas.nsPerFrame / g_sdl.nsPerFrame);
    host().stop();
    return 0;
}

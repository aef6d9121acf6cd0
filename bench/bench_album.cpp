// The album browser's page turn on the off-screen GL host, on the shipped tables and art: a
// swipe from the first album to the second and back, every frame of each turn (the strip's
// move, the arrows' fades) stepped through the director. Reports the busiest frame of a turn:
// engine-side CPU with GL submission off (batches built and counted, nothing sent), the same
// frame with GL on and a glFinish at its end, and the most draw calls of any frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "GameAlbumLayer.h"
#include "UserDataManager.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

// A page turn: 0.2 s of strip move, then the arrows' 0.2 s fade in, and a frame to spare.
constexpr int kTurnFrames = 26;

// The shipped-art host, with a store folder of its own and sounds only recorded.
platform::HeadlessHost& host() {
    static bool ready = false;
    platform::HeadlessHost& instance = bench_support::shippedHost();
    if (!ready) {
        ready = true;
        bench_support::useFreshStore("bench_album");
        SoundEngine::getInstance().setBackend(std::make_unique<RecordingSoundBackend>());
    }
    return instance;
}

// Collected cards with and without copies and cards not collected on both album pages, so
// every kind of slot is drawn: pictures, seals, empty slots.
void holdCards() {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const char* collected[] = {"3001", "3002", "3004", "3005", "3006", "3008"};
    for (const char* card : collected) record->setCardCollectedWithTypeID(card, true);
    record->setCardHoldCountWithTypeID("3001", 3);
    record->setCardHoldCountWithTypeID("3004", 1);
    record->setCardHoldCountWithTypeID("3006", 2);
}

GameAlbumLayer* openAlbum() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
    holdCards();
    Scene* scene = Scene::create();
    if (Sprite* home = Sprite::create("front_morning.jpg")) {
        home->setAnchorPoint(Vec2(0, 0));
        scene->addChild(home);
    }
    Director::getInstance()->runWithScene(scene);
    host().step(1);
    GameAlbumLayer* album = GameAlbumLayer::albumLayer();
    album->show();
    host().step(90);
    return album;
}

void swipe(float dx) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({1}, {Vec2(320, 1080)});
    touches->touchesMoved({1}, {Vec2(320 + dx, 1080)});
    touches->touchesEnded({1}, {Vec2(320 + dx, 1080)});
}

void measureTurns(benchmark::State& state, bool glOn) {
    GameAlbumLayer* album = openAlbum();
    Renderer* renderer = host().renderer();
    renderer->setGLSubmission(glOn);
    double busiestTotal = 0;
    double busiestEver = 0;
    int mostDrawCalls = 0;
    bool forward = true;
    for (auto _ : state) {
        swipe(forward ? -120.0f : 120.0f);
        forward = !forward;
        double busiest = 0;
        for (int i = 0; i < kTurnFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            host().step(1);
            if (glOn) glFinish();
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            busiest = std::max(busiest, ms);
            mostDrawCalls = std::max(mostDrawCalls, renderer->lastFrameStats().drawCalls);
        }
        busiestTotal += busiest;
        busiestEver = std::max(busiestEver, busiest);
    }
    renderer->setGLSubmission(true);
    if (album->getCurrentPage() > 2) state.SkipWithError("the turns left the first two albums");
    double turns = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["busiestFrameMs"] = busiestTotal / turns;
    state.counters["worstFrameMs"] = busiestEver;
    state.counters["drawCalls"] = mostDrawCalls;
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(host().renderer());
}

void BM_AlbumPageTurnEngineSide(benchmark::State& state) { measureTurns(state, false); }
BENCHMARK(BM_AlbumPageTurnEngineSide)->Unit(benchmark::kMillisecond);

void BM_AlbumPageTurnWithGL(benchmark::State& state) { measureTurns(state, true); }
BENCHMARK(BM_AlbumPageTurnWithGL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

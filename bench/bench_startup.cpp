// Start-up: the time to register every shared atlas page the shipped index lists, and the
// cold time from process start to the end of the first frame (a fresh process per run:
// loading, GL context, tables, index, page decoding and the frame, GL work included) of the
// game's home screen started as the hosts start it, against a minimal EGL program drawing one
// quad, interleaved, with Mesa's shader cache on and off. The gallery and a scene of a few
// packed sprites are timed beside them for information.
//
//   build/release/bench/bench_startup [--rounds=N]
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "ColdStart.h"
#include "GameStartup.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/host/HostRunner.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/HostSetup.h"
#include "platform/gallery/GalleryScene.h"
#include "platform/headless/HeadlessHost.h"

using namespace engine;

namespace {

constexpr const char* kChildFlag = "--first-frame-to-fd";
constexpr const char* kQuadFlag = "--minimal-quad-to-fd";
constexpr const char* kGalleryFlag = "--gallery-to-fd";
constexpr const char* kGameFlag = "--game-to-fd";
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

// Tells the parent the first frame is finished: one byte, then this process's CPU time so far,
// the main thread's and all threads' (milliseconds), which the machine's load moves far less
// than the wall time.
bool reportFirstFrame(int fd) {
    auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    char message[64];
    const int length =
        std::snprintf(message, sizeof message, "%c%.3f %.3f", 1, cpuMs(CLOCK_THREAD_CPUTIME_ID),
                      cpuMs(CLOCK_PROCESS_CPUTIME_ID));
    return length > 0 && write(fd, message, static_cast<std::size_t>(length)) == length;
}

// A minimal EGL program: surfaceless context, one textured-colour quad, glFinish. The floor
// cold start is compared against.
int minimalQuad(int fd) {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return 1;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (!eglInitialize(display, nullptr, nullptr)) return 1;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (!context || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return 1;
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 640, 1136, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const char* vs = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glViewport(0, 0, 640, 1136);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    if (!reportFirstFrame(fd)) return 1;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}

// The first screen the hosts run on this branch: the engine gallery, started through the
// runner as the headless host starts it.
int galleryFirstFrame(int fd) {
    char pattern[] = "/tmp/bench_startup_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string data = pattern;
    platform::HeadlessHost host;
    host.openDisplayAhead();
    HostStartOptions options;
    options.resourceRoot = std::string(CF_SOURCE_DIR) + "/tests/fixtures/render";
    options.dataDirectory = data;
    options.startScene = gallery::createGalleryScene;
    options.keptWindowImages = 3;
    options.decodePagesInBackground = true;
    if (!HostRunner::getInstance().start(std::move(options))) return 1;
    if (!host.start(640, 1136)) return 1;
    host.step(1);
    glFinish();
    if (!reportFirstFrame(fd)) return 1;
    HostRunner::getInstance().stop();
    host.stop();
    std::error_code code;
    std::filesystem::remove_all(data, code);
    return 0;
}

// The game as every host starts it (the hosts' shared start options, the game's application,
// a fresh store so the first-visit gift shows), to the home screen's first finished frame.
int gameFirstFrame(int fd) {
    char pattern[] = "/tmp/bench_startup_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string data = pattern;
    platform::RunnerOptions runnerOptions;
    runnerOptions.resourceRoot = std::string(CF_SOURCE_DIR) + "/resources";
    runnerOptions.dataDirectory = data;
    HostStartOptions options = platform::hostStartOptions(runnerOptions, setUpGameStart, nullptr);
    if (!options.createApplication) return 1;
    platform::HeadlessHost host;
    host.openDisplayAhead();
    if (!HostRunner::getInstance().start(std::move(options))) return 1;
    if (!host.start(640, 1136)) return 1;
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || std::strcmp(running->className(), "GameHomeScene") != 0) return 1;
    host.step(1);
    glFinish();
    if (!reportFirstFrame(fd)) return 1;
    const bool saved = HostRunner::getInstance().stop();
    host.stop();
    std::error_code code;
    std::filesystem::remove_all(data, code);
    return saved ? 0 : 1;
}

// A scene of packed sprites from the shipped pages: start as the game will, draw one frame,
// tell the parent, leave.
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
    if (!reportFirstFrame(fd)) return 1;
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

// One child's first frame: wall milliseconds from spawn, and its CPU milliseconds to the frame
// (the main thread's, all threads'); wall is -1 on failure.
struct ChildTimes {
    double wall = -1, mainCpu = -1, processCpu = -1;
};

ChildTimes spawnChild(const char* mode, bool shaderCache) {
    std::string self = "/proc/self/exe";
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(mode),
                    const_cast<char*>(fd.c_str()), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "MESA_SHADER_CACHE_DISABLE=", 26) != 0) env.emplace_back(*e);
    }
    env.emplace_back(shaderCache ? "MESA_SHADER_CACHE_DISABLE=false"
                                 : "MESA_SHADER_CACHE_DISABLE=true");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    close(fds[1]);
    char done = 0;
    ssize_t got = read(fds[0], &done, 1);
    ChildTimes times;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char cpu[64] = {};
    std::size_t have = 0;
    for (ssize_t n = 1; got == 1 && n > 0 && have + 1 < sizeof cpu;
         have += static_cast<std::size_t>(n))
        n = read(fds[0], cpu + have, sizeof cpu - 1 - have);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return times;
    times.wall = ms;
    if (std::sscanf(cpu, "%lf %lf", &times.mainCpu, &times.processCpu) != 2)
        times.mainCpu = times.processCpu = -1;
    return times;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    g_coldStartMs =
        bench::measureColdStarts(state, kChildFlag, "the child did not draw its first frame");
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// Cold start of the game against the minimal quad, interleaved, shader cache on and off; the
// gallery and the packed-sprites scene in the same rounds for information. Wall time decides;
// the CPU columns say how much of it is work rather than waiting for a loaded machine.
void compareColdStarts(int rounds) {
    std::printf(
        "\ncold start to the first finished frame, a fresh process each, median of %d "
        "interleaved rounds (wall; main-thread / all-threads CPU to the frame):\n",
        rounds);
    std::printf("  %-6s %-13s %10s %6s %18s %6s\n", "cache", "program", "wall", "ratio",
                "CPU main / all", "ratio");
    struct Row {
        const char* name;
        const char* flag;
    };
    const Row rows[] = {{"minimal EGL", kQuadFlag},
                        {"game", kGameFlag},
                        {"gallery", kGalleryFlag},
                        {"packed pages", kChildFlag}};
    for (bool cache : {true, false}) {
        std::vector<std::vector<ChildTimes>> runs(std::size(rows));
        for (int r = 0; r < rounds; ++r) {
            for (std::size_t i = 0; i < std::size(rows); ++i)
                runs[i].push_back(spawnChild(rows[i].flag, cache));
        }
        auto median = [&](std::size_t row, double ChildTimes::*field) {
            std::vector<double> values;
            for (const ChildTimes& t : runs[row]) values.push_back(t.*field);
            return medianOf(values);
        };
        const double quadWall = median(0, &ChildTimes::wall);
        const double quadCpu = median(0, &ChildTimes::mainCpu);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const double wall = median(i, &ChildTimes::wall);
            const double mainCpu = median(i, &ChildTimes::mainCpu);
            const double allCpu = median(i, &ChildTimes::processCpu);
            std::printf("  %-6s %-13s %7.1f ms %6.2f %7.1f / %6.1f ms %6.2f\n",
                        cache ? "on" : "off", rows[i].name, wall,
                        quadWall > 0 && wall > 0 ? wall / quadWall : 0, mainCpu, allCpu,
                        quadCpu > 0 && mainCpu > 0 ? mainCpu / quadCpu : 0);
        }
    }
    std::printf(
        "  (ratios over the minimal program, wall and main-thread CPU; budget 1.5 for the game's "
        "home screen, wall; -1 ms: a child failed)\n");
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return firstFrame(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kQuadFlag) == 0) return minimalQuad(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kGalleryFlag) == 0)
        return galleryFirstFrame(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kGameFlag) == 0)
        return gameFirstFrame(std::atoi(argv[2]));
    int rounds = 7;
    if (argc > 1 && std::strncmp(argv[1], "--rounds=", 9) == 0) {
        rounds = std::max(1, std::atoi(argv[1] + 9));
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_registerMs > 0)
        std::printf("\nregistering the shipped page index: %.2f ms, no page decoded\n",
                    g_registerMs);
    if (g_coldStartMs > 0)
        std::printf("cold start to first frame: %.1f ms (budget 300 ms)\n", g_coldStartMs);
    compareColdStarts(rounds);
    return 0;
}

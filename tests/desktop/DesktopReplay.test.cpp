#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GameStartup.h"
#include "desktop/DesktopTestEvents.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/NodeJson.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/RunnerOptions.h"
#include "platform/desktop/DesktopHost.h"

// A session played with the mouse in the real window, recorded, then replayed by the headless
// runner in another process and through the phone's natives in a Java VM: the same game state
// and store on all three, the same last picture on the window and the headless replay.

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        if (pclose(pipe) != 0) out = "failed: " + out;
    }
    return out;
}

// The window's size as the host reports it at its start, and design points to window points
// (the window has the design's shape).
struct WindowPoints {
    int width = 0, height = 0;

    void watch(platform::DesktopTestHooks& hooks) {
        hooks.started = [this](int w, int h) {
            width = w;
            height = h;
        };
    }
    void operator()(float x, float y, int& wx, int& wy) const {
        wx = static_cast<int>(x * width / 640);
        wy = static_cast<int>((1136 - y) * height / 1136);
    }
};

// A new player's home: the free box's button, the start button, then the help page (a tap
// anywhere) leads into a round, where the gift box's button takes the first visit's gift. Asked
// once a step; true while the round runs (`inRound` counts those steps).
template <typename At>
bool tapIntoARound(int step, int inRound, const At& at) {
    int x = 0, y = 0;
    auto tap = [&](float designX, float designY) {
        at(designX, designY, x, y);
        pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        pushMouse(SDL_MOUSEBUTTONUP, x, y);
    };
    const struct {
        int step;
        float x, y;
    } taps[] = {{150, 320, 300}, {210, 320, 260}, {270, 320, 568}};
    for (const auto& t : taps)
        if (step == t.step) tap(t.x, t.y);
    if (inRound == 60) tap(320, 300);
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && std::strcmp(scene->className(), "GamePlayScene") == 0;
}

// An off-screen image of the window's size that the renderer's last frame is drawn again
// into, in full. Lives while the window's GL context does.
struct FullFrame {
    GLuint texture = 0, framebuffer = 0;
    int drawn = 0;

    std::vector<std::uint8_t> draw(engine::Renderer& renderer, int width, int height) {
        if (!framebuffer) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            engine::glStateCache().invalidate();
        }
        if (!renderer.redrawLastFrameInFull(framebuffer)) return {};
        ++drawn;
        return engine::readFramebufferPixels(framebuffer, width, height);
    }
};

TEST(DesktopReplay, AMouseSessionThroughARoundReplaysOnEveryHostToTheSameGameAndStore) {
    const fs::path work =
        fs::temp_directory_path() / ("cf-desktop-replay-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    platform::RunnerOptions options;
    options.dataDirectory = (work / "desktop-data").string();
    options.record = (work / "session.txt").string();
    options.screenshot = (work / "last.png").string();
    options.frames = 3000;  // a bound, should the round never come
    platform::DesktopTestHooks hooks;
    WindowPoints at;
    at.watch(hooks);
    const int& width = at.width;
    const int& height = at.height;
    int step = 0, inRound = 0, drags = 0;
    hooks.done = [&] {
        ++step;
        int x = 0, y = 0;
        if (tapIntoARound(step, inRound, at)) ++inRound;
        // Pulls across the field: a press, a few moves a step apart, a release.
        if (inRound > 300 && inRound % 20 < 6) {
            const float hx = 120.0f + 200.0f * static_cast<float>(drags % 3);
            const float hy = 300.0f + 170.0f * static_cast<float>((drags / 3) % 3);
            const int phase = inRound % 20;
            at(hx, hy - 30 + 25.0f * static_cast<float>(phase), x, y);
            pushMouse(phase == 0   ? SDL_MOUSEBUTTONDOWN
                      : phase == 5 ? SDL_MOUSEBUTTONUP
                                   : SDL_MOUSEMOTION,
                      x, y);
            if (phase == 5) ++drags;
        }
        return drags >= 12;
    };
    // Every so often, and last, the window must show the frame as drawn, though frames that
    // changed a little present only that; through the round, every present, and the frame as
    // drawn only where it changed must be the one drawn in full.
    std::vector<std::uint8_t> shown;
    std::string desktopGame;
    FullFrame full;
    int presented = 0, compared = 0, mismatches = 0, notAsFull = 0;
    hooks.presented = [&](bool last) {
        ++presented;
        if (!last && inRound == 0 && presented % 25 != 0) return;
        ++compared;
        shown = engine::readFramebufferPixels(0, width, height);
        engine::Renderer* renderer = engine::Renderer::current();
        if (renderer && renderer->getFramebuffer() != 0) {
            const std::vector<std::uint8_t> frame =
                engine::readFramebufferPixels(renderer->getFramebuffer(), width, height);
            if (frame != shown) ++mismatches;
            if (inRound > 0 && full.draw(*renderer, width, height) != frame) ++notAsFull;
        }
        if (!last) return;
        engine::JsonWriter json;
        engine::writeGameJson(json);
        desktopGame = json.str() + "\n";
    };
    ASSERT_EQ(platform::runDesktopHost(options, setUpGameStart, &hooks), 0);
    ASSERT_GE(drags, 12) << "the round was never reached";
    EXPECT_EQ(mismatches, 0) << "of " << compared << " frames compared";
    EXPECT_EQ(notAsFull, 0) << "of " << full.drawn << " frames drawn again in full";
    EXPECT_GT(full.drawn, 300);
    ASSERT_EQ(width, 640) << "the virtual display must fit the design size";
    ASSERT_EQ(height, 1136);
    const std::string session = readFile(options.record);
    EXPECT_NE(session.find("move"), std::string::npos) << session;
    fs::rename(options.screenshot, work / "desktop.png");

    // The replay ends with the driver's own game state.
    const fs::path script = work / "session-then-game.txt";
    std::ofstream(script, std::ios::binary) << session << "game\n";
    const std::string exe = CF_CARROTFIELD;
    const std::string replay =
        run(exe + " --headless --script " + script.string() + " --data-dir " +
            (work / "replay-data").string() + " --log-level error");
    ASSERT_EQ(replay.rfind("failed", 0), std::string::npos) << replay;
    EXPECT_NE(desktopGame.find("\"scene\""), std::string::npos) << desktopGame;
    EXPECT_EQ(replay.substr(replay.rfind('\n', replay.size() - 2) + 1), desktopGame)
        << "the headless replay ends in another game state";
    auto store = [&](const fs::path& data) {
        return run("echo store | " + exe + " --headless --script - --log-level error --data-dir " +
                   data.string());
    };
    const std::string desktopStore = store(options.dataDirectory);
    EXPECT_NE(desktopStore.find("gameUserDefaultDiamondKey"), std::string::npos) << desktopStore;
    EXPECT_EQ(store(work / "replay-data"), desktopStore);
#ifdef CF_JNI_TESTS
    // The phone entry in a Java VM, on the same recorded session.
    const fs::path phoneHome = work / "phone-home";
    fs::create_directories(phoneHome);
    const std::string phone = run(std::string(CF_JNI_TESTS) + " --library=" + CF_JNI_LIBRARY +
                                  " --classpath=" + CF_JNI_CLASSPATH +
                                  " --gtest_filter=Session.* --session=" + options.record +
                                  " --game-out=" + (work / "phone-game.json").string() +
                                  " --data-home=" + phoneHome.string() + " 2>&1");
    ASSERT_EQ(phone.rfind("failed", 0), std::string::npos) << phone;
    EXPECT_EQ(readFile(work / "phone-game.json"), desktopGame)
        << "the phone entry ends in another game state";
    EXPECT_EQ(store(phoneHome / "carrotfield"), desktopStore) << "the phone's store differs";
#else
    std::puts("desktop replay: no JNI library in this build; the phone entry is not compared");
#endif
    // Both hosts draw into the same RGBA image and read it back the same way: the pictures
    // are one file, byte for byte. On a mismatch both stay in `work` for a look.
    engine::Image window, replayed;
    ASSERT_TRUE(engine::decodeImage(readFile(work / "desktop.png"), window, nullptr));
    ASSERT_TRUE(engine::decodeImage(readFile(options.screenshot), replayed, nullptr));
    ASSERT_EQ(window.width, replayed.width);
    ASSERT_EQ(window.height, replayed.height);
    auto compare = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int differing = 0, worst = 0;
        for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
            int most = 0;
            for (std::size_t c = 0; c < 4; ++c)
                most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
            if (most > 0) ++differing;
            worst = std::max(worst, most);
        }
        return std::to_string(differing) + " pixels differ, by up to " + std::to_string(worst) +
               " levels";
    };
    const std::string same = compare({}, {});
    EXPECT_EQ(compare(window.rgba, replayed.rgba), same)
        << "the replay's last picture differs from the window's: see " << work / "desktop.png"
        << " and " << options.screenshot;
    EXPECT_TRUE(readFile(work / "desktop.png") == readFile(options.screenshot))
        << "the two screenshot files differ";
    ASSERT_EQ(shown.size(), window.rgba.size()) << "the last frame was never shown";
    EXPECT_EQ(compare(shown, window.rgba), same) << "the window shows another picture";
    if (!HasFailure()) fs::remove_all(work);
}

// Resizes through a round and its pause menu, some two in one turn of the loop: every present
// from the first resize on must leave the window showing the whole frame as drawn, though
// frames that changed a little present only that.
TEST(DesktopReplay, EveryPresentAfterResizesShowsTheWholeFrame) {
    const fs::path work =
        fs::temp_directory_path() / ("cf-desktop-resize-" + std::to_string(::getpid()));
    fs::remove_all(work);
    platform::RunnerOptions options;
    options.dataDirectory = (work / "data").string();
    options.frames = 3000;  // a bound, should the round never come
    platform::DesktopTestHooks hooks;
    WindowPoints at;
    at.watch(hooks);
    // Window sizes, a turn of the loop apart (0 x 0: the pause, by the window losing focus).
    const SDL_Point sizes[] = {{720, 900}, {500, 1200}, {720, 900}, {640, 1136}, {0, 0},
                               {720, 900}, {500, 1200}, {720, 900}, {640, 1136}};
    constexpr int kTurnsApart = 8;
    int step = 0, inRound = 0, resizing = -1;
    SDL_Window* window = nullptr;
    hooks.done = [&] {
        window = SDL_GL_GetCurrentWindow();
        if (tapIntoARound(++step, inRound, at) && ++inRound == 120) resizing = 0;
        if (resizing < 0) return false;
        const int turn = resizing++;
        const int index = turn / kTurnsApart;
        const int count = static_cast<int>(std::size(sizes));
        if (index >= count) return index >= count + 2;
        if (turn % kTurnsApart != 0) return false;
        const SDL_Point size = sizes[index];
        if (size.x == 0) {
            for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = SDL_GetWindowID(window);
                event.window.event = what;
                SDL_PushEvent(&event);
            }
            return false;
        }
        SDL_SetWindowSize(window, size.x, size.y);
        // Every other size with one more on its way in the same turn, back to the one before.
        if (index % 2 == 1) {
            SDL_SetWindowSize(window, 600, 1000);
            SDL_SetWindowSize(window, size.x, size.y);
        }
        return false;
    };
    int compared = 0, mismatches = 0;
    std::string firstMismatch;
    hooks.presented = [&](bool) {
        if (resizing < 0) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        const engine::Renderer* renderer = engine::Renderer::current();
        // A size set in this turn, after the frame was drawn, reaches the frame in the next.
        if (!renderer || renderer->getFramebuffer() == 0 || w != renderer->getFramebufferWidth() ||
            h != renderer->getFramebufferHeight())
            return;
        ++compared;
        if (engine::readFramebufferPixels(0, w, h) ==
            engine::readFramebufferPixels(renderer->getFramebuffer(), w, h))
            return;
        if (mismatches++ < 4)
            firstMismatch += std::to_string(w) + " x " + std::to_string(h) + " at turn " +
                             std::to_string(resizing) + "; ";
    };
    ASSERT_EQ(platform::runDesktopHost(options, setUpGameStart, &hooks), 0);
    ASSERT_GT(resizing, static_cast<int>(std::size(sizes)) * kTurnsApart)
        << "the round was never reached";
    EXPECT_GT(compared, static_cast<int>(std::size(sizes)) * kTurnsApart / 2);
    EXPECT_EQ(mismatches, 0) << "of " << compared << " presents; the first " << firstMismatch;
    if (!HasFailure()) fs::remove_all(work);
}

}  // namespace

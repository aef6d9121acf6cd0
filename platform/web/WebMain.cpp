// The browser's host: a WebGL 1 canvas that fills the page, the page's events turned into the
// runner's calls, the store on IndexedDB and sound on Web Audio. The page (page/index.html,
// js/*.js) checks what the browser offers, fetches the game's files and shows every message.

#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameHostBridge.h"
#include "GameStartup.h"
#include "engine/automation/EngineAutomationHost.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/NodeJson.h"
#include "engine/host/HostCall.h"
#include "engine/host/HostRunner.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/system/RandomSource.h"
#include "platform/HostSetup.h"
#include "platform/RunnerOptions.h"
#include "platform/gallery/GalleryScene.h"
#include "platform/web/WebAudioSoundBackend.h"
#include "platform/web/WebStoreFiles.h"

// What the host tells the page (js/page.js).
// clang-format off
EM_JS(void, cf_page_show, (const char* state), { Module.cfPage.show(UTF8ToString(state)); });
EM_JS(void, cf_page_first_frame, (), { Module.cfPage.firstFrame(); });
EM_JS(void, cf_page_wait_for_files, (), { Module.cfPage.waitForFiles(); });
EM_JS(void, cf_page_mark, (const char* name), { performance.mark(UTF8ToString(name)); });
EM_JS(void, cf_page_set_version, (const char* version), { Module.cfVersion = UTF8ToString(version); });
EM_JS(void, cf_audio_set_hidden, (int hidden), { Module.cfAudio.setHidden(!!hidden); });
EM_JS(int, cf_page_manual_frames, (), { return Module.cfManualFrames ? 1 : 0; });
EM_JS(int, cf_page_find_image, (const char* path, int* size), {
  var image = (Module.cfFirstImages || {})[UTF8ToString(path)];
  if (!image) return 0;
  HEAP32[size >> 2] = image.bitmap.width;
  HEAP32[(size >> 2) + 1] = image.bitmap.height;
  HEAP32[(size >> 2) + 2] = image.opaque ? 1 : 0;
  return 1;
});
EM_JS(int, cf_page_upload_image, (const char* path, unsigned name), {
  var image = (Module.cfFirstImages || {})[UTF8ToString(path)];
  if (!image) return 0;
  try {
    if (image.texture) {
      // The page's texture of it, uploaded while it waited for its files, takes the name.
      var made = GL.textures[name];
      image.texture.name = name;
      GL.textures[name] = image.texture;
      GLctx.bindTexture(GLctx.TEXTURE_2D, image.texture);
      GLctx.deleteTexture(made);
      image.texture = null;
      return 1;
    }
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, image.bitmap);
  } catch (e) {
    return 0;
  }
  return 1;
});
// clang-format on

namespace {

using engine::HostRunner;
using engine::TouchPhase;

constexpr const char* kCanvas = "#canvas";
// Mouse touches use an id no finger gets.
constexpr int kMouseTouchId = 1000;
// Frames whose main-thread time is kept for the page's figures.
constexpr std::size_t kTimedFrames = 3600;

// A touch or the Back control, held until the files behind the home screen are in.
struct HeldInput {
    bool back = false;
    TouchPhase phase = TouchPhase::Began;
    int finger = 0;
    engine::Vec2 point;
};

struct WebHost {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 0, height = 0;  // CSS pixels: the runner's window points
    bool contextLost = false;
    bool mouseDown = false;
    bool firstFrameShown = false;
    // The game is in the background while the tab is hidden or the goodbye page stands over
    // it: showing the tab again must not wake a game the player has left.
    bool tabHidden = false;
    bool saidGoodbye = false;
    bool inBackground = false;
    // Tests step the game themselves (cf_web_step); the animation frames then only show it.
    bool manualFrames = false;
    double previousTime = -1;  // ms, the last animation frame
    std::vector<float> frameMs;
    std::size_t nextFrameMs = 0;
    // The home screen reads only the files the game starts with; any other screen may need
    // the rest, so the player's input waits (in order) until the page has put them in place.
    bool moreFilesIn = false;
    std::vector<HeldInput> heldInput;
};

WebHost g_host;

engine::Scene* galleryStartScene() { return gallery::createGalleryScene(); }

void fitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight)));
    int pixelWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    int pixelHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int oldWidth = 0, oldHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &oldWidth, &oldHeight);
    if (oldWidth != pixelWidth || oldHeight != pixelHeight)
        emscripten_set_canvas_element_size(kCanvas, pixelWidth, pixelHeight);
    // A browser gives a canvas too large for it a smaller drawing buffer (the page still shows
    // it at the canvas's size): the picture is drawn to the buffer the browser gave.
    int bufferWidth = 0, bufferHeight = 0;
    if (emscripten_webgl_get_drawing_buffer_size(g_host.context, &bufferWidth, &bufferHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        bufferWidth > 0 && bufferHeight > 0) {
        pixelWidth = bufferWidth;
        pixelHeight = bufferHeight;
    }
    g_host.width = width;
    g_host.height = height;
    HostRunner::getInstance().surfaceResized(width, height, pixelWidth, pixelHeight);
}

engine::Vec2 at(double x, double y) {
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void deliver(const HeldInput& input) {
    if (!g_host.moreFilesIn) {
        g_host.heldInput.push_back(input);
        cf_page_wait_for_files();
        return;
    }
    HostRunner& runner = HostRunner::getInstance();
    if (input.back) {
        runner.backPressed();
    } else {
        runner.touch(input.phase, input.finger, input.point);
    }
}

void deliverTouch(TouchPhase phase, int finger, engine::Vec2 point) {
    deliver(HeldInput{false, phase, finger, point});
}

void deliverBack() { deliver(HeldInput{true, TouchPhase::Began, 0, engine::Vec2()}); }

// The canvas fills the page from its top left corner, so client coordinates are canvas points.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void*) {
    const engine::Vec2 point = at(event->clientX, event->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (event->button != 0) return EM_FALSE;
        g_host.mouseDown = true;
        deliverTouch(TouchPhase::Began, kMouseTouchId, point);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (!g_host.mouseDown) return EM_FALSE;
        deliverTouch(TouchPhase::Moved, kMouseTouchId, point);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (event->button != 0 || !g_host.mouseDown) return EM_FALSE;
        g_host.mouseDown = false;
        deliverTouch(TouchPhase::Ended, kMouseTouchId, point);
    }
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void*) {
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                  : TouchPhase::Cancelled;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        deliverTouch(phase, static_cast<int>(touch.identifier & 0x3fffffff),
                     at(touch.clientX, touch.clientY));
    }
    // Handled here: no emulated mouse events, no scrolling or zooming of the page.
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->repeat || std::string(event->key) != "Escape") return EM_FALSE;
    deliverBack();
    return EM_TRUE;
}

void updateBackground() {
    const bool hidden = g_host.tabHidden || g_host.saidGoodbye;
    if (hidden == g_host.inBackground) return;
    g_host.inBackground = hidden;
    HostRunner& runner = HostRunner::getInstance();
    if (hidden) {
        g_host.mouseDown = false;
        // A player who left while the files were on their way starts again from home.
        g_host.heldInput.clear();
        runner.enterBackground();
    } else {
        runner.enterForeground();
        // The time the tab was hidden is not owed to the game.
        g_host.previousTime = -1;
    }
    cf_audio_set_hidden(hidden ? 1 : 0);
}

void setTabHidden(bool hidden) {
    g_host.tabHidden = hidden;
    updateBackground();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    setTabHidden(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitCanvas();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    // Returning true lets the browser restore the context later.
    g_host.contextLost = true;
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    emscripten_webgl_make_context_current(g_host.context);
    g_host.contextLost = false;
    // The same context is back without any of its objects: the runner's restore path.
    if (!HostRunner::getInstance().surfaceCreated(g_host.width, g_host.height, 0))
        std::fputs("carrotfield: the GL state could not be restored\n", stderr);
    fitCanvas();
    return EM_FALSE;
}

void recordFrameMs(double ms) {
    if (g_host.frameMs.size() < kTimedFrames) {
        g_host.frameMs.push_back(static_cast<float>(ms));
    } else {
        g_host.frameMs[g_host.nextFrameMs] = static_cast<float>(ms);
        g_host.nextFrameMs = (g_host.nextFrameMs + 1) % kTimedFrames;
    }
}

void shown() {
    if (g_host.firstFrameShown) return;
    g_host.firstFrameShown = true;
    cf_page_first_frame();
}

EM_BOOL onAnimationFrame(double time, void*) {
    if (g_host.contextLost || g_host.manualFrames) return EM_TRUE;
    // The first frame owes one step; later ones the time between their timestamps.
    const double elapsed =
        g_host.previousTime < 0 ? HostRunner::kStepSeconds : (time - g_host.previousTime) / 1000;
    g_host.previousTime = time;
    const double begin = emscripten_get_now();
    if (HostRunner::getInstance().frame(elapsed) == 0) return EM_TRUE;
    recordFrameMs(emscripten_get_now() - begin);
    shown();
    return EM_TRUE;
}

// The bridge as a web page answers it: exit shows the page's goodbye (the game waits behind
// it), about and more games open the page's panels, music is on.
void registerBridge() {
    engine::HostCallRegistry& registry = engine::HostCall::registry();
    const auto onVoid = [&](const GameHostBridgeMethod& method, std::function<void()> call) {
        registry.registerStaticVoidMethod(kGameHostBridgeClass, method.name, method.signature,
                                          std::move(call));
    };
    onVoid(GameHostBridge::kExitGame, [] {
        g_host.saidGoodbye = true;
        updateBackground();
        cf_page_show("goodbye");
    });
    onVoid(GameHostBridge::kAbout, [] { cf_page_show("about"); });
    onVoid(GameHostBridge::kMoreGame, [] { cf_page_show("more"); });
    registry.registerStaticBooleanMethod(kGameHostBridgeClass, GameHostBridge::kMusic.name,
                                         GameHostBridge::kMusic.signature, [] { return true; });
}

bool createContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    // The renderer keeps to GLES2's core: enabling every extension WebGL offers would only
    // cost the start (tens of milliseconds in chromium).
    attributes.enableExtensionsByDefault = EM_FALSE;
    g_host.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (g_host.context <= 0) return false;
    return emscripten_webgl_make_context_current(g_host.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The pictures the page had the browser decode: the page's textures of them, or uploads from
// the browser's bitmaps. The bitmaps are kept: a reload after a lost context takes the same
// pixels (the browser's JPEG decoder rounds differently from the engine's).
engine::HostImages pageDecodedImages() {
    engine::HostImages images;
    images.find = [](const std::string& fullPath, engine::HostImage& image) {
        int answer[3] = {0, 0, 0};
        if (!cf_page_find_image(fullPath.c_str(), answer)) return false;
        image = engine::HostImage{answer[0], answer[1], answer[2] != 0};
        return true;
    };
    images.upload = [](const std::string& fullPath, GLuint name) {
        return cf_page_upload_image(fullPath.c_str(), name) != 0;
    };
    return images;
}

void registerEvents() {
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
    // Moves and the release are followed off the canvas too, as a drag leaves it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
}

std::string g_answer;

void writeStats(engine::JsonWriter& json) {
    std::vector<float> sorted = g_host.frameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (float ms : sorted) sum += ms;
    const auto percentile = [&](double p) {
        if (sorted.empty()) return 0.0;
        return static_cast<double>(sorted[static_cast<std::size_t>(p * (sorted.size() - 1))]);
    };
    const struct mallinfo heap = mallinfo();
    json.beginObject()
        .key("frames")
        .value(static_cast<unsigned long>(sorted.size()))
        .key("meanMs")
        .value(sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size()))
        .key("medianMs")
        .value(percentile(0.5))
        .key("p95Ms")
        .value(percentile(0.95))
        .key("heapBytes")
        .value(static_cast<unsigned long>(emscripten_get_heap_size()))
        .key("heapUsedBytes")
        .value(static_cast<unsigned long>(heap.uordblks))
        .key("totalFrames")
        .value(engine::Director::getInstance()->getTotalFrames())
        .endObject();
}

}  // namespace

extern "C" {

/// The page's test and figure hook: "game", "store", "stats", "find TEXT", "reset-stats", and
/// "store-probe N", which saves N under five keys of its own in one save (the durability test
/// closes the tab while that save goes to IndexedDB), and "bridge exit|about|more|music", which
/// makes the game's own host call (no screen of the game offers about or more games).
EMSCRIPTEN_KEEPALIVE const char* cf_web_query(const char* what) {
    const std::string question = what ? what : "";
    engine::JsonWriter json;
    if (question == "game") {
        engine::writeGameJson(json);
    } else if (question == "store") {
        engine::writeStoreJson(json);
    } else if (question == "stats") {
        writeStats(json);
    } else if (question == "reset-stats") {
        g_host.frameMs.clear();
        g_host.nextFrameMs = 0;
        json.beginObject().endObject();
    } else if (question.rfind("store-probe ", 0) == 0) {
        engine::UserDefault& store = engine::UserDefault::getInstance();
        const int value = std::atoi(question.c_str() + 12);
        for (int i = 0; i < 5; ++i) store.setIntegerForKey("webProbe" + std::to_string(i), value);
        json.beginObject().key("saved").value(store.flush()).endObject();
    } else if (question.rfind("bridge ", 0) == 0) {
        const std::string call = question.substr(7);
        json.beginObject();
        if (call == "exit") {
            platformExitGame();
        } else if (call == "about") {
            platformAbout();
        } else if (call == "more") {
            platformMoreGame();
        } else if (call == "music") {
            json.key("music").value(platformMusic());
        } else {
            json.key("error").value("unknown bridge call: " + call);
        }
        json.endObject();
    } else if (question.rfind("find ", 0) == 0) {
        engine::writeFindJson(json, false, question.substr(5));
    } else {
        json.beginObject().key("error").value("unknown question: " + question).endObject();
    }
    g_answer = json.str();
    return g_answer.c_str();
}

/// Draws the current frame again and reads it: RGBA rows from the top, `size[0]` x `size[1]`.
EMSCRIPTEN_KEEPALIVE const unsigned char* cf_web_read_pixels(int* size) {
    static std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    emscripten_webgl_get_drawing_buffer_size(g_host.context, &width, &height);
    engine::Director::getInstance()->drawScene();
    pixels = engine::readFramebufferPixels(0, width, height);
    size[0] = width;
    size[1] = height;
    return pixels.data();
}

/// Runs `steps` steps of the game at once (with ?manual-frames, tests drive time this way).
EMSCRIPTEN_KEEPALIVE void cf_web_step(int steps) {
    if (g_host.contextLost) return;
    for (int i = 0; i < steps; ++i) {
        const double begin = emscripten_get_now();
        HostRunner::getInstance().step();
        recordFrameMs(emscripten_get_now() - begin);
    }
    if (steps > 0) shown();
}

/// The history's Back (the page keeps one entry of its own to catch it).
EMSCRIPTEN_KEEPALIVE void cf_web_back() { deliverBack(); }

/// The page has put every file the game did not start with in place: held input goes on.
EMSCRIPTEN_KEEPALIVE void cf_web_more_files_in() {
    g_host.moreFilesIn = true;
    std::vector<HeldInput> held;
    held.swap(g_host.heldInput);
    for (const HeldInput& input : held) deliver(input);
}

/// The tab is hidden by what the visibility event does not cover (pagehide).
EMSCRIPTEN_KEEPALIVE void cf_web_set_hidden(int hidden) { setTabHidden(hidden != 0); }

/// The player goes back to the game from the goodbye page.
EMSCRIPTEN_KEEPALIVE void cf_web_back_from_goodbye() {
    g_host.saidGoodbye = false;
    updateBackground();
}
}

int main(int argc, char** argv) {
    platform::RunnerOptions options;
    std::string error;
    if (!platform::parseRunnerOptions(argc, argv, options, error)) {
        platform::printHostError(error.c_str());
        return platform::kExitUsage;
    }
    if (options.logLevel) engine::setLogLevel(*options.logLevel);
    cf_page_mark("cf-main");
    cf_page_set_version(CF_VERSION);
    if (!createContext()) {
        cf_page_show("no-webgl");
        return platform::kExitFailure;
    }
    registerBridge();
    engine::setHostImages(pageDecodedImages());
    // WebGL promises this; asking would wait for the first frame's uploads.
    engine::setFramebufferCompletenessAssured(true);
    engine::UserDefault::getInstance().setFileSystem(platform::createWebStoreFileSystem());
    HostRunner& runner = HostRunner::getInstance();
    engine::HostStartOptions start =
        platform::hostStartOptions(options, setUpGameStart, galleryStartScene);
    start.resourceRoot = "/resources";
    start.dataDirectory = "/store";
    start.soundBackend = platform::createWebAudioSoundBackend();
    start.policy = engine::ResolutionPolicy::ShowAll;
    // No worker threads here: a page decodes when it is first drawn, not ahead of it.
    start.decodePagesInBackground = false;
    if (!runner.start(std::move(start))) {
        cf_page_show("failed");
        return platform::kExitFailure;
    }
    cf_page_mark("cf-started");
    fitCanvas();
    if (!runner.surfaceCreated(g_host.width, g_host.height, 0)) {
        cf_page_show("failed");
        return platform::kExitFailure;
    }
    fitCanvas();
    cf_page_mark("cf-surface");
    g_host.manualFrames = cf_page_manual_frames() != 0;
    registerEvents();
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    // The runtime stays alive for the animation frames and the page's events.
    emscripten_exit_with_live_runtime();
    return platform::kExitSuccess;
}

// The Android host's JNI library in a real Java VM (the JDK's libjvm through the invocation
// API): the VM loads the library as an app would, calls its renderer entry, and the library's
// bridge calls reach the Java bridge class on the class path. One VM per process, so each
// bridge variant (all methods, some missing, no class) runs as its own test process.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameHostBridge.h"
#include "engine/app/Application.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/NodeJson.h"
#include "engine/automation/Script.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/HostRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "support/TestWorld.h"

namespace {

std::string g_library;  // the JNI library's path
std::string g_session;  // a driver script to play through the natives (--session)
std::string g_gameOut;  // where the session's last game state goes (--game-out)
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// Counts the posts of one notification while alive.
class PostCounter : public engine::Object {
public:
    explicit PostCounter(const std::string& name) {
        engine::NotificationCenter::getInstance()->addObserver(
            this, notification_selector(PostCounter::onPost), name, nullptr);
    }
    ~PostCounter() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPost(engine::Object*) { ++posts; }
    int posts = 0;
};

// System.load(path) from the renderer class, as the host's renderer loads the library; false
// when it threw.
bool loadThroughTheVm(const std::string& path) {
    jclass system = g_env->FindClass("org/carrotfield/app/GameRenderer");
    jmethodID load = g_env->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V");
    jstring name = g_env->NewStringUTF(path.c_str());
    g_env->CallStaticVoidMethod(system, load, name);
    bool threw = g_env->ExceptionCheck();
    if (threw) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
    }
    g_env->DeleteLocalRef(name);
    g_env->DeleteLocalRef(system);
    return !threw;
}

int bridgeCounter(const char* field) {
    jclass bridge = g_env->FindClass(kGameHostBridgeClass);
    if (!bridge) {
        g_env->ExceptionClear();
        return -1;
    }
    jfieldID id = g_env->GetStaticFieldID(bridge, field, "I");
    int value = id ? g_env->GetStaticIntField(bridge, id) : -1;
    g_env->ExceptionClear();
    g_env->DeleteLocalRef(bridge);
    return value;
}

// A GLES2 context current on this thread, with no surface (Mesa's surfaceless platform).
bool makeContextCurrent() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, contextAttributes);
    return context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

// Calls a static native of the renderer class, as the host's GL thread does.
template <class... Args>
void callRenderer(const char* name, const char* signature, Args... args) {
    jclass renderer = g_env->FindClass("org/carrotfield/app/GameRenderer");
    ASSERT_NE(renderer, nullptr);
    jmethodID method = g_env->GetStaticMethodID(renderer, name, signature);
    ASSERT_NE(method, nullptr) << name;
    g_env->CallStaticVoidMethod(renderer, method, args...);
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << name << " threw";
    }
    g_env->DeleteLocalRef(renderer);
}

void rendererInit(int width, int height) { callRenderer("nativeInit", "(II)V", width, height); }

TEST(FullBridge, LibraryLoadReportsVersion1_4AndRendererInitTwiceStartsOnce) {
    ASSERT_TRUE(loadThroughTheVm(g_library)) << "the VM refused the library";
    void* handle = dlopen(g_library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(handle, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    EXPECT_EQ(onLoad(g_vm, nullptr), 0x00010004);
    dlclose(handle);

    ASSERT_TRUE(makeContextCurrent()) << "no surfaceless EGL context";
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    rendererInit(320, 568);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GameApplication::launchCount(), 1);
    EXPECT_STREQ(engine::Director::getInstance()->getRunningScene()->className(), "GameHomeScene");

    PostCounter foreground("event_come_to_foreground");
    rendererInit(320, 568);
    EXPECT_EQ(engine::Application::getInstance(), app) << "one application";
    EXPECT_EQ(GameApplication::launchCount(), 1) << "start-up ran once";
    EXPECT_EQ(foreground.posts, 1);
    EXPECT_TRUE(engine::HostRunner::getInstance().stop());
}

TEST(FullBridge, EachBridgeCallReachesItsJavaMethod) {
    ASSERT_TRUE(loadThroughTheVm(g_library));
    platformExitGame();
    platformAbout();
    platformMoreGame();  // throws in Java: cleared, the game goes on
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_FALSE(platformMusic()) << "the host's own answer";
    EXPECT_EQ(bridgeCounter("exitGameCalls"), 1);
    EXPECT_EQ(bridgeCounter("gameAboutCalls"), 1);
    EXPECT_EQ(bridgeCounter("moreGameCalls"), 1);
    EXPECT_EQ(bridgeCounter("isJniMusicCalls"), 1);
}

TEST(PartialBridge, MissingMethodsFallBackWithNoExceptionPending) {
    ASSERT_TRUE(loadThroughTheVm(g_library));
    platformExitGame();
    EXPECT_FALSE(g_env->ExceptionCheck());
    platformAbout();
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_TRUE(platformMusic()) << "isJniMusic \"()Z\" is missing (it returns int here)";
    EXPECT_FALSE(g_env->ExceptionCheck());
    platformMoreGame();
    EXPECT_EQ(bridgeCounter("moreGameCalls"), 1) << "the method that exists is still called";
    EXPECT_EQ(bridgeCounter("isJniMusicCalls"), 0);
}

// A recorded session (a driver script of touches, frames, background and foreground) played
// through the phone's natives on a design-sized surface, seeded and clocked as the script says
// before the game starts: the desktop replay test compares its game state and store with the
// window's and the headless replay's.
TEST(Session, AScriptPlaysThroughTheNatives) {
    if (g_session.empty()) GTEST_SKIP() << "no --session given";
    std::ifstream file(g_session, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<engine::ScriptCommand> commands;
    engine::ScriptError error;
    ASSERT_TRUE(engine::parseScript(text.str(), commands, error)) << error.describe();
    ASSERT_TRUE(loadThroughTheVm(g_library));
    ASSERT_TRUE(makeContextCurrent()) << "no surfaceless EGL context";
    auto fixClock = [](const engine::ScriptDateTime& t) {
        engine::LocalDateTime local;
        local.year = t.year, local.month = t.month, local.day = t.day;
        local.hour = t.hour, local.minute = t.minute, local.second = t.second;
        engine::DeviceClock::getInstance().setFixedLocalTime(local);
    };
    // The surface in pixels is the design size: a design point is a pixel, y down.
    constexpr int kWidth = 640, kHeight = 1136;
    bool started = false;
    for (const engine::ScriptCommand& command : commands) {
        using Kind = engine::ScriptCommandKind;
        const bool setUp = command.kind == Kind::Seed || command.kind == Kind::Clock;
        if (!started && !setUp) {
            rendererInit(kWidth, kHeight);
            started = true;
        }
        switch (command.kind) {
            case Kind::Seed: engine::RandomSource::getInstance().setSeed(command.seed); break;
            case Kind::Clock: fixClock(command.clock); break;
            case Kind::Frames:
                for (std::int64_t i = 0; i < command.frames; ++i)
                    callRenderer("nativeRender", "(F)V", static_cast<jfloat>(1.0 / 60));
                break;
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
            case Kind::Cancel: {
                const jint phase = command.kind == Kind::Down   ? 0
                                   : command.kind == Kind::Move ? 1
                                   : command.kind == Kind::Up   ? 2
                                                                : 3;
                callRenderer("nativeTouch", "(IIFF)V", phase, static_cast<jint>(command.finger),
                             static_cast<jfloat>(command.point.x),
                             static_cast<jfloat>(kHeight - command.point.y));
                break;
            }
            case Kind::Background: callRenderer("nativeOnPause", "()V"); break;
            case Kind::Foreground: callRenderer("nativeOnResume", "()V"); break;
            case Kind::Screenshot: break;  // pictures are the other hosts' to compare
            default: FAIL() << "not a phone's input: " << command.text;
        }
    }
    engine::JsonWriter json;
    engine::writeGameJson(json);
    std::ofstream(g_gameOut, std::ios::binary) << json.str() << '\n';
    // Leaving the app saves the store for good, as a phone's pause does.
    callRenderer("nativeOnPause", "()V");
    EXPECT_TRUE(engine::HostRunner::getInstance().stop());
}

TEST(NoBridge, AMissingBridgeClassFallsBackWithNoExceptionPending) {
    ASSERT_TRUE(loadThroughTheVm(g_library));
    platformExitGame();
    platformAbout();
    platformMoreGame();
    EXPECT_TRUE(platformMusic());
    EXPECT_FALSE(g_env->ExceptionCheck());
}

}  // namespace

// usage: android_jni_tests --library=PATH --classpath=DIRS [--session=SCRIPT --game-out=FILE
//        --data-home=DIR] [gtest options]
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classpath, dataHome;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--library=", 0) == 0) g_library = argument.substr(10);
        if (argument.rfind("--classpath=", 0) == 0) classpath = argument.substr(12);
        if (argument.rfind("--session=", 0) == 0) g_session = argument.substr(10);
        if (argument.rfind("--game-out=", 0) == 0) g_gameOut = argument.substr(11);
        if (argument.rfind("--data-home=", 0) == 0) dataHome = argument.substr(12);
    }
    if (g_library.empty()) {
        std::fprintf(stderr, "android_jni_tests: --library=PATH is needed\n");
        return 2;
    }
    // The game's settings store goes to a folder of its own, never the user's: the caller's
    // (kept for it to read), or a temporary one.
    char pattern[] = "/tmp/android_jni_XXXXXX";
    std::string home = dataHome.empty() ? mkdtemp(pattern) : dataHome;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Every test in the world the other test binaries give theirs.
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::TestWorldListener);

    std::string option = "-Djava.class.path=" + classpath;
    JavaVMOption options[1];
    options[0].optionString = const_cast<char*>(option.c_str());
    JavaVMInitArgs vmArgs{};
    vmArgs.version = JNI_VERSION_1_8;
    vmArgs.nOptions = 1;
    vmArgs.options = options;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &vmArgs) != JNI_OK) {
        std::fprintf(stderr, "android_jni_tests: the Java VM could not be created\n");
        return 1;
    }
    int status = RUN_ALL_TESTS();
    if (dataHome.empty()) std::filesystem::remove_all(home);
    // The VM is left to the process's end: destroying it waits for threads the game never made.
    std::fflush(stdout);
    _exit(status);
}

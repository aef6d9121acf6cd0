// The JNI entry points of the game library: what the Android host's activity and GL surface
// view call. Library load and renderer init are the two the host must call; the rest hand the
// surface's frames, touches and lifecycle to the engine's host runner.

#include <jni.h>

#include <memory>

#include "engine/host/HostCall.h"
#include "engine/host/HostRunner.h"
#include "platform/android/jni/JniHostCall.h"
#include "platform/entry/GameEntry.h"

namespace {

JavaVM* g_vm = nullptr;
std::unique_ptr<platform::JniHostCall> g_hostCall;

engine::TouchPhase phaseOf(jint phase) {
    switch (phase) {
        case 0: return engine::TouchPhase::Began;
        case 1: return engine::TouchPhase::Moved;
        case 2: return engine::TouchPhase::Ended;
        default: return engine::TouchPhase::Cancelled;
    }
}

}  // namespace

extern "C" {

/// Library load: keeps the VM for the host calls and reports host interface version 1.4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    g_hostCall = std::make_unique<platform::JniHostCall>(vm);
    engine::HostCall::setBackend(g_hostCall.get());
    return platform::kHostInterfaceVersion;
}

/// Renderer init: the GL surface was created (again) with this size in pixels.
JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                        jint height) {
    platform::gameRendererInit(width, height);
}

/// A frame: `seconds` since the previous one; the runner runs the fixed steps they cover.
JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeRender(JNIEnv*, jclass,
                                                                          jfloat seconds) {
    engine::HostRunner::getInstance().frame(seconds);
}

/// The surface changed size (pixels; touches come in the same pixels).
JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeResize(JNIEnv*, jclass,
                                                                          jint width, jint height) {
    engine::HostRunner::getInstance().surfaceResized(width, height, width, height);
}

/// One finger: phase 0 down, 1 move, 2 up, 3 cancel; position in surface pixels, y down.
JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeTouch(JNIEnv*, jclass,
                                                                         jint phase, jint finger,
                                                                         jfloat x, jfloat y) {
    engine::HostRunner::getInstance().touch(phaseOf(phase), finger, engine::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    engine::HostRunner::getInstance().enterBackground();
}

JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    engine::HostRunner::getInstance().enterForeground();
}

/// The Back key, mapped as the desktop maps Escape.
JNIEXPORT void JNICALL Java_org_carrotfield_app_GameRenderer_nativeBack(JNIEnv*, jclass) {
    engine::HostRunner::getInstance().backPressed();
}

}  // extern "C"

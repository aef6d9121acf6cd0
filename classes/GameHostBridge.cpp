/*
 * Forwards the game's requests to static methods of the host's bridge class, with one shared
 * helper for the calls that return nothing.
 */
#include "GameHostBridge.h"

#include <optional>

#include "engine/host/HostCall.h"

namespace {

void callVoid(const char* method) {
    engine::HostCall::callStaticVoidMethod(kGameHostBridgeClass, method, "()V");
}

}  // namespace

extern "C" {

void platformExitGame() { callVoid("exitGame"); }

void platformAbout() { callVoid("gameAbout"); }

void platformMoreGame() { callVoid("moreGame"); }

bool platformMusic() {
    std::optional<bool> answer =
        engine::HostCall::callStaticBooleanMethod(kGameHostBridgeClass, "isJniMusic", "()Z");
    // Only a missing answer becomes true; a false from the host is kept.
    return answer.value_or(true);
}
}

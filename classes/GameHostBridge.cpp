/*
 * Forwards plain C calls to static methods of the host's bridge class, with names and signatures
 * taken from the GameHostBridge constants.
 */
#include "GameHostBridge.h"

#include <optional>

#include "engine/host/HostCall.h"

namespace {

void callVoid(const GameHostBridgeMethod& method) {
    engine::HostCall::callStaticVoidMethod(kGameHostBridgeClass, method.name, method.signature);
}

}  // namespace

extern "C" {

void platformExitGame() { callVoid(GameHostBridge::kExitGame); }

void platformAbout() { callVoid(GameHostBridge::kAbout); }

void platformMoreGame() { callVoid(GameHostBridge::kMoreGame); }

bool platformMusic() {
    std::optional<bool> answer = engine::HostCall::callStaticBooleanMethod(
        kGameHostBridgeClass, GameHostBridge::kMusic.name, GameHostBridge::kMusic.signature);
    // An empty answer counts as true, so only an explicit false from the host yields false.
    return answer.value_or(true);
}
}

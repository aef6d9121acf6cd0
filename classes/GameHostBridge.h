#pragma once

// The calls by which the game asks its host for a service. Each finds a static method of the
// host's bridge class by name and signature at the moment of the call (through the engine's
// host-call facility) and calls it; a method the host lacks is skipped silently.

/// The host's bridge class, in the host VM's notation.
inline constexpr const char* kGameHostBridgeClass = "org/carrotfield/app/GameBridge";

extern "C" {

/// "exitGame" "()V": the host asks whether to quit and quits on yes.
void platformExitGame();
/// "gameAbout" "()V": the host shows its about page.
void platformAbout();
/// "moreGame" "()V": the host shows its more-games page.
void platformMoreGame();
/// "isJniMusic" "()Z": the host's default for background music; true when the host lacks it.
bool platformMusic();
}

#pragma once

// The calls by which the game asks its host for a service. Each finds a static method of the
// host's bridge class by name and signature at the moment of the call (through the engine's
// host-call facility) and calls it; a method the host lacks is skipped silently.

/// The host's bridge class, in the host VM's notation.
inline constexpr const char* kGameHostBridgeClass = "org/carrotfield/app/GameBridge";

/// One static method of the bridge class: its name and its signature in the host VM's notation.
struct GameHostBridgeMethod {
    const char* name;
    const char* signature;
};

/// The bridge's methods, spelled here only: the calls below and every host that answers them
/// use these.
namespace GameHostBridge {
inline constexpr GameHostBridgeMethod kExitGame{"exitGame", "()V"};
inline constexpr GameHostBridgeMethod kAbout{"gameAbout", "()V"};
inline constexpr GameHostBridgeMethod kMoreGame{"moreGame", "()V"};
inline constexpr GameHostBridgeMethod kMusic{"isJniMusic", "()Z"};
}  // namespace GameHostBridge

/// A host whose exit confirmation is the game's own question (GameQuitLayer) posts this from
/// its "exitGame"; the screen that asked opens the question.
inline constexpr const char* kGameAskToQuitNotification = "GameHostAskToQuit";
/// Posted by the question when the player chose to quit; that host then ends the app.
inline constexpr const char* kGameQuitNotification = "GameHostQuit";

extern "C" {

/// kExitGame: the host asks whether to quit and quits on yes.
void platformExitGame();
/// kAbout: the host shows its about page.
void platformAbout();
/// kMoreGame: the host shows its more-games page.
void platformMoreGame();
/// kMusic: the host's default for background music; true when the host lacks it.
bool platformMusic();
}

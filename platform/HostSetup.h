#pragma once

#include <string>

#include "engine/host/HostRunner.h"
#include "platform/RunnerOptions.h"

namespace engine {
class Scene;
}  // namespace engine

namespace platform {

/// The product's folder name: the players' saves live in a folder of this name (changing it
/// would leave every save behind), and an installed game keeps its files under it.
inline constexpr const char* kProductFolder = "carrotfield";

/// The player's data folder when the host is given none: $XDG_DATA_HOME/carrotfield, else
/// ~/.local/share/carrotfield (the account's home folder when HOME is unset), else a
/// "carrotfield-data" folder where the game was started.
[[nodiscard]] std::string defaultDataFolder();

/// Makes the first scene when there is no game to start.
using StartSceneFactory = engine::Scene* (*)();
/// The game's start (setUpGameStart in the game's library): fills in its application and
/// what it wants ready after the first frame. A host built without the game passes null.
using GameStart = void (*)(engine::HostStartOptions& options);

/// Where a run reads its files: `given` when not empty; else a "resources" folder beside the
/// executable or above it, or an installed "share/<kProductFolder>/resources" above it; else
/// `sourceTree`/resources. An existing folder is preferred; the last candidate is returned even
/// when it does not exist (its first missing file is then logged).
[[nodiscard]] std::string findResourceRoot(const std::string& given, const std::string& sourceTree);
/// The game's files: `given`, else as findResourceRoot looks from the executable, with the
/// tree the host was built from last.
[[nodiscard]] std::string gameResourceRoot(const std::string& given);

/// What every host hands the runner for `options`: the resources (the game's, or without the
/// game the gallery's own images from the source tree), the data folder, the seed and the clock,
/// then the game's start (unless null or --gallery), with `startScene` for a run without it.
engine::HostStartOptions hostStartOptions(const platform::RunnerOptions& options, GameStart game,
                                          StartSceneFactory startScene);

/// Handles --help, --version and --log-level, the same on every host. Returns an exit code
/// when the run is over (help or version printed), or -1 to go on.
int handleCommonOptions(const platform::RunnerOptions& options);

/// Prints "carrotfield: `message`" on standard error.
void printHostError(const char* message);

}  // namespace platform

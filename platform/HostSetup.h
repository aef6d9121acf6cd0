#pragma once

#include "engine/automation/RunnerOptions.h"
#include "engine/host/HostRunner.h"

namespace engine {
class Scene;
}  // namespace engine

namespace platform {

/// Makes the first scene when there is no game to start.
using StartSceneFactory = engine::Scene* (*)();
/// The game's start (setUpGameStart in the game's library): fills in its application and
/// what it wants ready after the first frame. A host built without the game passes null.
using GameStart = void (*)(engine::HostStartOptions& options);

/// What every host hands the runner for `options`: the given resources and data folder, the
/// tree the host was built from, the seed and the clock, then the game's start (unless null or
/// --gallery), with `startScene` for a run without it.
engine::HostStartOptions hostStartOptions(const engine::RunnerOptions& options, GameStart game,
                                          StartSceneFactory startScene);

/// Handles --help, --version and --log-level, the same on every host. Returns an exit code
/// when the run is over (help or version printed), or -1 to go on.
int handleCommonOptions(const engine::RunnerOptions& options);

/// Prints "carrotfield: `message`" on standard error.
void printHostError(const char* message);

}  // namespace platform

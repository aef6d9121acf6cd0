#pragma once

#include "engine/automation/RunnerOptions.h"
#include "engine/host/HostRunner.h"

namespace engine {
class Application;
class Scene;
}  // namespace engine

/// The game's application object, defined by the game library when it is linked; when it is
/// absent the hosts show the engine gallery instead.
engine::Application* createGameApplication() __attribute__((weak));

namespace platform {

/// Makes the first scene when the game provides no Application.
using StartSceneFactory = engine::Scene* (*)();

/// What every host hands the runner for `options`: the given resources and data folder, the
/// tree the host was built from, the game's application (or `startScene`).
engine::HostStartOptions hostStartOptions(const engine::RunnerOptions& options,
                                          StartSceneFactory startScene);

/// Handles --help, --version and --log-level, the same on every host. Returns an exit code
/// when the run is over (help or version printed), or -1 to go on.
int handleCommonOptions(const engine::RunnerOptions& options);

/// Prints "carrotfield: `message`" on standard error.
void printHostError(const char* message);

}  // namespace platform

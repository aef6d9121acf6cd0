#pragma once

#include "platform/HostSetup.h"

namespace platform {

/// Makes the first scene of a headless run without the game.
using HeadlessStartScene = engine::Scene* (*)();

/// Replaces what a headless run without the game starts with (by default the engine gallery
/// scene). Call before runHeadless.
void setHeadlessStartScene(HeadlessStartScene factory);

/// True when the command line asks for the headless runner (--headless or --dump-plist)
/// rather than a window; the desktop main hands such a run over to runHeadless.
bool isHeadlessCommandLine(int argc, const char* const* argv);

/// The headless runner behind `--headless` and `--dump-plist` (see docs/automation.md):
/// starts the engine on an off-screen context, runs `game` (or, when it is null, the start
/// scene) and executes the script. Returns the process exit code: 0 on success, 1 when the run
/// or the script failed, 2 for a bad command line.
int runHeadless(int argc, char** argv, GameStart game);
/// The same on a command line already parsed.
int runHeadless(const platform::RunnerOptions& options, GameStart game);

}  // namespace platform

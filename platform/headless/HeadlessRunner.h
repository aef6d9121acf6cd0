#pragma once

namespace engine {
class Scene;
struct RunnerOptions;
}  // namespace engine

namespace platform {

/// Makes the first scene of a headless run when the game provides no Application (no
/// createGameApplication is linked and none was created).
using HeadlessStartScene = engine::Scene* (*)();

/// Replaces what a headless run starts with when no Application exists (by default the
/// engine gallery scene). Call before runHeadless.
void setHeadlessStartScene(HeadlessStartScene factory);

/// True when the command line asks for the headless runner (--headless or --dump-plist)
/// rather than a window; the desktop main hands such a run over to runHeadless.
bool isHeadlessCommandLine(int argc, const char* const* argv);

/// The headless runner behind `--headless` and `--dump-plist` (see docs/automation.md):
/// starts the engine on an off-screen context, runs the Application (or the start scene)
/// and executes the script. Returns the process exit code: 0 on success, 1 when the run or
/// the script failed, 2 for a bad command line.
int runHeadless(int argc, char** argv);
/// The same on a command line already parsed.
int runHeadless(const engine::RunnerOptions& options);

}  // namespace platform

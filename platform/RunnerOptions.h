#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/automation/Script.h"
#include "engine/base/Log.h"

namespace platform {

/// The command line of every host (desktop window and headless run alike).
struct RunnerOptions {
    bool headless = false;
    /// Script file, "-" for standard input; empty when none was given.
    std::string script;
    /// Settings-store directory; empty for a fresh temporary one.
    std::string dataDirectory;
    std::optional<std::uint32_t> seed;
    std::optional<engine::ScriptDateTime> clock;
    /// Folder of the game's files; empty for the default.
    std::string resourceRoot;
    /// A registered scene to run in place of the first one (as the `start` command does).
    std::string startScene;
    /// Property list to print as JSON instead of running; empty when none.
    std::string dumpPlist;
    /// Stop after this many frames (a positive whole number).
    std::optional<long> frames;
    /// Stop after this many seconds (window: wall time; headless: frames of 1/60 s).
    std::optional<double> quitAfter;
    /// Write the last frame as a PNG at the end; failing to is a failed run (exit 1).
    std::string screenshot;
    /// Write the session as a driver script that replays it; empty for none.
    std::string record;
    /// Lowest level written to standard error.
    std::optional<engine::LogLevel> logLevel;
    bool help = false;
    bool version = false;
    /// Run the engine's gallery instead of the game (a developer option).
    bool gallery = false;
};

/// Exit codes shared by every host.
enum RunnerExitCode : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

/// True when the command line asks for the headless runner rather than a window
/// (--headless or --dump-plist among the arguments).
bool wantsHeadlessRunner(int argc, const char* const* argv);

/// Reads --headless, --script FILE|-, --data-dir DIR, --resources DIR, --seed N, --clock
/// YYYY-MM-DDTHH:MM:SS, --dump-plist FILE, --start SCENE, --frames N, --quit-after SECONDS,
/// --screenshot FILE, --record FILE, --log-level debug|info|warning|error, --gallery, --help and
/// --version (values also as --name=value). Returns false with `error` for an unknown option, a
/// missing value or a bad number, seed, clock or level.
[[nodiscard]] bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                                      std::string& error);

/// The usage text printed by --help and after an option error.
const char* runnerUsage();

/// "carrotfield VERSION", printed by --version.
std::string runnerVersionLine(const char* version);

}  // namespace platform

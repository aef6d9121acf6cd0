#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/automation/Script.h"

namespace engine {

/// The command line of a headless run.
struct RunnerOptions {
    bool headless = false;
    /// Script file, "-" for standard input; empty when none was given.
    std::string script;
    /// Settings-store directory; empty for a fresh temporary one.
    std::string dataDirectory;
    std::optional<std::uint32_t> seed;
    std::optional<ScriptDateTime> clock;
    /// Folder of the game's files; empty for the default.
    std::string resourceRoot;
    /// A registered scene to run in place of the first one (as the `start` command does).
    std::string startScene;
    /// Property list to print as JSON instead of running; empty when none.
    std::string dumpPlist;
    bool help = false;
    /// Run the engine's gallery instead of the game (a developer option).
    bool gallery = false;
};

/// True when the command line asks for the headless runner rather than a window
/// (--headless or --dump-plist among the arguments).
bool wantsHeadlessRunner(int argc, const char* const* argv);

/// Reads --headless, --script FILE|-, --data-dir DIR, --resources DIR, --seed N, --clock
/// YYYY-MM-DDTHH:MM:SS, --dump-plist FILE, --start SCENE, --gallery and --help (values also as
/// --name=value). Returns false with `error` for an unknown option, a missing value or a bad seed
/// or clock.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                        std::string& error);

/// The usage text printed by --help and after an option error.
const char* runnerUsage();

}  // namespace engine

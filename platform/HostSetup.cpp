/*
 * Works out what a host needs to start: where saves go, where game files are read from, and the
 * start options built from the parsed command line. Both folder searches go from the most explicit
 * choice to the most general and return a path as text, creating nothing on disk. The general
 * options are answered separately, with a return value that tells the host whether to stop.
 */
#include "platform/HostSetup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "engine/automation/EngineAutomationHost.h"

namespace platform {

namespace {

#ifdef CF_SOURCE_DIR
constexpr const char* kSourceTree = CF_SOURCE_DIR;
#else
constexpr const char* kSourceTree = "";
#endif

}  // namespace

std::string defaultDataFolder() {
    const std::string folder = kProductFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, since the saves would then move with the working
    // directory.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + folder;
    const char* home = std::getenv("HOME");
    // A game started without HOME (a service, some launchers) still finds the player's home,
    // rather than writing beside whatever folder it was started in.
    if (!home || home[0] != '/') {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    // The text is copied here, because pw_dir points into storage that a later getpwuid call may
    // overwrite.
    if (home && home[0] == '/') return std::string(home) + "/.local/share/" + folder;
    return folder + "-data";
}

std::string findResourceRoot(const std::string& given, const std::string& sourceTree) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    std::error_code code;
    fs::path exe = fs::read_symlink("/proc/self/exe", code);
    if (!code) {
        // For /usr/bin/game this tries /usr/bin/resources, /usr/bin/share/carrotfield/resources,
        // /usr/resources and /usr/share/carrotfield/resources, in that order. Reaching the root
        // ends the climb without searching it.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            for (const fs::path& candidate :
                 {dir / "resources", dir / "share" / kProductFolder / "resources"}) {
                if (fs::is_directory(candidate, code)) return candidate.string();
            }
        }
    }
    if (!sourceTree.empty()) return sourceTree + "/resources";
    return "resources";
}

std::string gameResourceRoot(const std::string& given) {
    return findResourceRoot(given, kSourceTree);
}

engine::HostStartOptions hostStartOptions(const platform::RunnerOptions& options, GameStart game,
                                          StartSceneFactory startScene) {
    engine::HostStartOptions start;
    const bool withGame = game && !options.gallery;
    // Without the game, the engine's own demo scene reads its own images.
    start.resourceRoot = !withGame && options.resourceRoot.empty() && *kSourceTree
                             ? std::string(kSourceTree) + "/tests/fixtures/render"
                             : gameResourceRoot(options.resourceRoot);
    start.dataDirectory = options.dataDirectory;
    start.seed = options.seed;
    if (options.clock) start.clock = engine::toLocalDateTime(*options.clock);
    // The gallery stays reachable as a developer option with the game linked in.
    if (withGame) game(start);
    // Assigned after the game's callback, so a startScene set there is replaced, while the fields
    // filled in above can be read or changed by it.
    start.startScene = startScene;
    return start;
}

int handleCommonOptions(const platform::RunnerOptions& options) {
    if (options.logLevel) engine::setLogLevel(*options.logLevel);
    if (options.help) {
        std::fputs(platform::runnerUsage(), stdout);
        return platform::kExitSuccess;
    }
    if (options.version) {
#ifdef CF_VERSION
        std::printf("%s\n", platform::runnerVersionLine(CF_VERSION).c_str());
#else
        std::printf("%s\n", platform::runnerVersionLine(nullptr).c_str());
#endif
        return platform::kExitSuccess;
    }
    // Distinct from the exit codes 0, 1 and 2.
    return -1;
}

void printHostError(const char* message) { std::fprintf(stderr, "carrotfield: %s\n", message); }

}  // namespace platform

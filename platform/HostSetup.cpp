#include "platform/HostSetup.h"

#include <cstdio>

#include "engine/automation/EngineAutomationHost.h"

namespace platform {

engine::HostStartOptions hostStartOptions(const engine::RunnerOptions& options, GameStart game,
                                          StartSceneFactory startScene) {
    engine::HostStartOptions start;
    start.resourceRoot = options.resourceRoot;
#ifdef CF_SOURCE_DIR
    start.sourceTree = CF_SOURCE_DIR;
#endif
    start.dataDirectory = options.dataDirectory;
    start.seed = options.seed;
    if (options.clock) start.clock = engine::toLocalDateTime(*options.clock);
    // The gallery stays reachable as a developer option with the game linked in.
    if (game && !options.gallery) game(start);
    start.startScene = startScene;
    return start;
}

int handleCommonOptions(const engine::RunnerOptions& options) {
    if (options.logLevel) engine::setLogLevel(*options.logLevel);
    if (options.help) {
        std::fputs(engine::runnerUsage(), stdout);
        return engine::kExitSuccess;
    }
    if (options.version) {
#ifdef CF_VERSION
        std::printf("%s\n", engine::runnerVersionLine(CF_VERSION).c_str());
#else
        std::printf("%s\n", engine::runnerVersionLine(nullptr).c_str());
#endif
        return engine::kExitSuccess;
    }
    return -1;
}

void printHostError(const char* message) { std::fprintf(stderr, "carrotfield: %s\n", message); }

}  // namespace platform

#include <cstdio>
#include <string>

#include "GameStartup.h"
#include "engine/automation/RunnerOptions.h"
#include "platform/HostSetup.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/headless/HeadlessRunner.h"

// The leak checker's suppressions come with the headless host, which this executable links
// for its headless runs (platform/SanitizerSuppressions.h, once per executable).

int main(int argc, char** argv) {
    engine::RunnerOptions options;
    std::string error;
    if (!engine::parseRunnerOptions(argc, argv, options, error)) {
        platform::printHostError(error.c_str());
        std::fputs(engine::runnerUsage(), stderr);
        return engine::kExitUsage;
    }
    if (options.headless || !options.dumpPlist.empty())
        return platform::runHeadless(options, setUpGameStart);
    if (!options.script.empty() || !options.startScene.empty()) {
        platform::printHostError("--script and --start need --headless");
        return engine::kExitUsage;
    }
    if (int code = platform::handleCommonOptions(options); code >= 0) return code;
    return platform::runDesktopHost(options, setUpGameStart);
}

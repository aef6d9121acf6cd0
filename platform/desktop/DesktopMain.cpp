#include <cstdio>
#include <string>

#include "GameStartup.h"
#include "platform/HostSetup.h"
#include "platform/RunnerOptions.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/headless/HeadlessRunner.h"

// The leak checker's suppressions come with the headless host, which this executable links
// for its headless runs (platform/SanitizerSuppressions.h, once per executable).

int main(int argc, char** argv) {
    platform::RunnerOptions options;
    std::string error;
    if (!platform::parseRunnerOptions(argc, argv, options, error)) {
        platform::printHostError(error.c_str());
        std::fputs(platform::runnerUsage(), stderr);
        return platform::kExitUsage;
    }
    if (options.headless || !options.dumpPlist.empty())
        return platform::runHeadless(options, setUpGameStart);
    if (!options.script.empty() || !options.startScene.empty()) {
        platform::printHostError("--script and --start need --headless");
        return platform::kExitUsage;
    }
    if (int code = platform::handleCommonOptions(options); code >= 0) return code;
    return platform::runDesktopHost(options, setUpGameStart);
}

#include "platform/desktop/DesktopHost.h"
#include "platform/headless/HeadlessRunner.h"

// The leak checker's suppressions come with the headless host, which this executable links
// for its headless runs (platform/SanitizerSuppressions.h, once per executable).

int main(int argc, char** argv) {
    if (platform::isHeadlessCommandLine(argc, argv)) return platform::runHeadless(argc, argv);
    platform::DesktopOptions options;
    if (!platform::parseDesktopOptions(argc, argv, options)) return 2;
    return platform::runDesktopHost(options);
}

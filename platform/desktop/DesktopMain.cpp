#include "platform/desktop/DesktopHost.h"
#include "platform/headless/HeadlessRunner.h"

#include "platform/SanitizerSuppressions.h"

int main(int argc, char** argv) {
    if (platform::isHeadlessCommandLine(argc, argv)) return platform::runHeadless(argc, argv);
    platform::DesktopOptions options;
    if (!platform::parseDesktopOptions(argc, argv, options)) return 2;
    return platform::runDesktopHost(options);
}

#include "platform/desktop/DesktopHost.h"

#include "platform/SanitizerSuppressions.h"

int main(int argc, char** argv) {
    platform::DesktopOptions options;
    if (!platform::parseDesktopOptions(argc, argv, options)) return 2;
    return platform::runDesktopHost(options);
}

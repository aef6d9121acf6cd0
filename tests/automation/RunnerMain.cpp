#include "platform/headless/HeadlessRunner.h"

// The driver on its own, for the end-to-end checks on machines without the desktop host.
int main(int argc, char** argv) { return platform::runHeadless(argc, argv); }

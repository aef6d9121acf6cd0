#pragma once

#include <string>

namespace engine {
class Application;
}

/// The game's application object, defined by the game library when it is linked; when it
/// is absent the desktop host shows the engine gallery instead.
engine::Application* createGameApplication() __attribute__((weak));

namespace platform {

/// Command-line options of the desktop host.
struct DesktopOptions {
    int frames = -1;            // --frames N: quit after N frames
    double quitAfter = -1;      // --quit-after SECONDS
    std::string dataDir;        // --data-dir DIR: where the settings store lives
    std::string resourceRoot;   // --resources DIR
    bool selfTestDrag = false;  // --self-test-drag: inject a mouse drag, check the touches
    std::string screenshot;     // --screenshot FILE: the last frame as PNG, at exit
    bool gallery = false;       // --gallery: the engine's gallery instead of the game
};

/// Parses argv; returns false (and prints usage) on an unknown or incomplete option.
bool parseDesktopOptions(int argc, char** argv, DesktopOptions& options);
/// Runs the window until it is closed or the options say stop. Returns the exit code.
int runDesktopHost(const DesktopOptions& options);

}  // namespace platform

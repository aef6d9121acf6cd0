#pragma once

#include <functional>

#include "platform/HostSetup.h"

namespace platform {

/// Hooks for tests that drive the real window: `started` runs once the game has launched,
/// `done` is asked after every frame that ran steps and ends the run when it answers true,
/// `presented` runs when a frame is in the window's back buffer, just before the swap (`last` for
/// the run's last).
struct DesktopTestHooks {
    std::function<void(int windowWidth, int windowHeight)> started;
    std::function<bool()> done;
    std::function<void(bool last)> presented;
};

/// Opens the window (the design area letterboxed into it), runs `game` (or, when it is null,
/// the engine gallery) through the engine's runner until the window closes or the options say
/// stop, and returns the exit code: 0, 1 for a failed run (no display, no GL, a screenshot that
/// cannot be written).
int runDesktopHost(const platform::RunnerOptions& options, GameStart game,
                   const DesktopTestHooks* hooks = nullptr);

}  // namespace platform

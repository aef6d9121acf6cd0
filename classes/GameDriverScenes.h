#pragma once

/// Registers every screen of the game with the automation driver's `start` command, each under
/// its class name. Start-up calls it once; registering again replaces the same entries.
void registerGameDriverScenes();

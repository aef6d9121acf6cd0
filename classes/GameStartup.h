#pragma once

namespace engine {
struct HostStartOptions;
}

/// The game's start on every host (desktop, headless, phone): its application, and what its
/// screens want ready once the first frame is on screen (the mask's window images, the blend
/// states warmed, the remaining pages decoding in the background). The hosts call it by name,
/// so a game without it does not link.
void setUpGameStart(engine::HostStartOptions& options);

/// Creates the game's table managers and then the player record, in the order the record
/// needs them (the record walks the item and card tables while it loads). Start-up calls it
/// once, before the first frame; managers already created by earlier use are kept.
void createGameSingletons();

/// Drops the player record and every table manager (the album's too), so that the next use of
/// each makes it and loads its table again. The test world calls it between cases; start-up
/// never does.
void resetGameSingletons();

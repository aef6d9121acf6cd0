#pragma once

/// Creates the game's table managers and then the player record, in the order the record
/// needs them (the record walks the item and card tables while it loads). Start-up calls it
/// once, before the first frame; managers already created by earlier use are kept.
void createGameSingletons();

/// Drops the player record and every table manager (the album's too), so that the next use of
/// each makes it and loads its table again. The test world calls it between cases; start-up
/// never does.
void resetGameSingletons();

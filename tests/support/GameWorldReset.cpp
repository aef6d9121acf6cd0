// Linked into every test binary that runs the game: the test world resets the game's managers
// and its player record too, so a test leaves none of the game's singletons behind.
#include "GameStartup.h"
#include "support/TestWorld.h"

namespace {

const bool kGameWorldReset = (testsupport::addWorldReset(resetGameSingletons), true);

}  // namespace

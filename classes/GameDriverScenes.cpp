#include "GameDriverScenes.h"

#include "GameAlbumLayer.h"
#include "engine/automation/DriverScenes.h"

// One line per screen; a factory that takes words checks them and says what it expects.
void registerGameDriverScenes() {
    engine::registerDriverScene("GameAlbumLayer", GameAlbumLayer::driverScene);
}

/*
 * Starts the engine's runner with the game's application, then hands it the GL surface; once the
 * runner is started or launched, further calls skip the start and only pass on the surface.
 */
#include "platform/entry/GameEntry.h"

#include "GameApplication.h"
#include "engine/host/HostRunner.h"

namespace platform {

engine::HostStartOptions gameStartOptions() {
    engine::HostStartOptions options;
    options.createApplication = createGameApplication;
    options.policy = engine::ResolutionPolicy::ExactFit;
    return options;
}

bool gameRendererInit(int width, int height, unsigned framebuffer) {
    engine::HostRunner& runner = engine::HostRunner::getInstance();
    if (!runner.isStarted() && !runner.isLaunched() && !runner.start(gameStartOptions()))
        return false;
    return runner.surfaceCreated(width, height, framebuffer);
}

}  // namespace platform

/*
 * Builds a phone host's start options and, when a surface arrives, starts the shared runner if
 * needed before handing it the surface.
 */
#include "platform/entry/GameEntry.h"

#include "GameStartup.h"
#include "engine/base/Log.h"
#include "engine/host/HostRunner.h"
#include "platform/HostSetup.h"

namespace platform {

engine::HostStartOptions gameStartOptions() {
    engine::HostStartOptions options;
    setUpGameStart(options);
    // Set after setUpGameStart, so these values replace whatever it put there.
    options.resourceRoot = gameResourceRoot("");
    options.dataDirectory = defaultDataFolder();
    options.policy = engine::ResolutionPolicy::ExactFit;
    return options;
}

bool gameRendererInit(int width, int height, unsigned framebuffer) {
    engine::HostRunner& runner = engine::HostRunner::getInstance();
    // A runner already started or launched is not started again; the new surface alone is
    // reported.
    if (!runner.isStarted() && !runner.isLaunched() && !runner.start(gameStartOptions())) {
        ENGINE_LOG_ERROR("gameRendererInit: the runner did not start (its data folder)");
        return false;
    }
    return runner.surfaceCreated(width, height, framebuffer);
}

}  // namespace platform

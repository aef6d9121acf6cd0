#pragma once

namespace engine {
struct HostStartOptions;
}

// What a phone host calls into the game library: library load and renderer init. The Android
// host wraps these in its JNI entry points; both go through the engine's host runner.

namespace platform {

/// The host interface version the library reports at load: 1.4.
inline constexpr int kHostInterfaceVersion = 0x00010004;

/// The runner's start options of a phone host: the game's start (as on every host), the
/// default data folder, exact fit.
engine::HostStartOptions gameStartOptions();

/// Renderer init, called each time the host's GL surface is created (its GL context current,
/// `width` × `height` pixels, drawn into `framebuffer`). The first call starts the runner, which
/// makes the GL view and launches the application once; a later call means the context was
/// lost and recreated: the GL state is rebuilt, every texture reloaded and
/// "event_come_to_foreground" posted once. False (logged) when GL or the launch fail.
bool gameRendererInit(int width, int height, unsigned framebuffer = 0);

}  // namespace platform

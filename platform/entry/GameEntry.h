#pragma once

namespace engine {
class Application;
}

// What the host calls into the game library: library load and renderer init. The Android
// host wraps these in its JNI entry points; tests call them on the headless GL surface.

namespace platform {

/// The host interface version the library reports at load: 1.4.
inline constexpr int kHostInterfaceVersion = 0x00010004;

/// Renderer init, called each time the host's GL surface is created (its GL context current,
/// `width` × `height` pixels). The first call makes the GL view, the application object and
/// runs it (start-up runs once); a later call means the context was lost and recreated: the
/// GL state is rebuilt, every texture reloaded and "event_come_to_foreground" posted once.
void gameRendererInit(int width, int height);

/// The application object the first renderer init made, or nullptr before it.
engine::Application* gameApplication();

}  // namespace platform

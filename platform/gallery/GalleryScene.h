#pragma once

namespace engine {
class Scene;
}

namespace gallery {

/// A scene with every kind of node the engine draws, laid out in rows: sprites rotated,
/// scaled, anchored, faded, flipped, z-ordered and blended; atlas regions; colour layers; a
/// render texture; progress timers; nine-slice sprites; both label kinds with Chinese text;
/// menu items in every state. Reads the images under tests/fixtures/render (the resource root
/// must point there). Autoreleased; needs a running renderer for its render texture.
engine::Scene* createGalleryScene();

}  // namespace gallery

#pragma once

#include <string>

#include "engine/math/Geometry.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class Sprite;
}

/// The sprite of image `file` (autoreleased); when the image is missing (the engine has logged
/// it) an empty sprite named after it stands in, so a screen with a lost picture still works.
engine::Sprite* gameSprite(const std::string& file);

/// A menu button of two images (normal, pressed) at `position` that calls `handler` on
/// `target`; missing images stand in as empty sprites, as gameSprite does.
engine::MenuItemSprite* gameButton(const std::string& normal, const std::string& selected,
                                   engine::Object* target, engine::MenuHandler handler,
                                   engine::Vec2 position = engine::Vec2());

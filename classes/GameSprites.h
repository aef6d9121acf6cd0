#pragma once

#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {
class Sprite;
}

/// The sprite of image `file`; when the image is missing (the engine has logged it) an
/// empty sprite stands in, so a screen with a lost picture still works.
engine::Sprite* gameSprite(const std::string& file);

/// A menu button of two images (normal, pressed) that calls `handler` on `target`; missing
/// images stand in as empty sprites, as gameSprite does.
engine::MenuItemSprite* gameButton(const std::string& normal, const std::string& selected,
                                   engine::Object* target, engine::MenuHandler handler);

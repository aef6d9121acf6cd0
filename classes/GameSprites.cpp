/*
 * Builds sprites and two-image buttons that outlast a missing picture: gameButton takes both
 * images through gameSprite, which falls back to an empty sprite.
 */
#include "GameSprites.h"

#include "engine/render/Sprite.h"

engine::Sprite* gameSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite) return sprite;
    sprite = engine::Sprite::create();
    // The empty sprite keeps the file name, so it still tells which picture it replaces.
    sprite->setImageName(file);
    return sprite;
}

engine::MenuItemSprite* gameButton(const std::string& normal, const std::string& selected,
                                   engine::Object* target, engine::MenuHandler handler,
                                   engine::Vec2 position) {
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(gameSprite(normal), gameSprite(selected), target, handler);
    button->setPosition(position);
    return button;
}

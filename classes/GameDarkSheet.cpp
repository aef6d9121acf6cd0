/*
 * Clears an off-screen picture to one translucent colour and wraps its texture in a sprite;
 * nothing else is drawn into it.
 */
#include "GameDarkSheet.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

engine::Sprite* makeDarkSheet(engine::Size size) {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    engine::RenderTexture* picture = engine::RenderTexture::create(width, height);
    engine::Sprite* sheet = nullptr;
    if (picture) {
        picture->beginWithClear(0, 0, 0, 0.8f);
        picture->end();
        // The sprite keeps the texture; the off-screen target itself is not needed again.
        sheet = engine::Sprite::createWithTexture(picture->getTexture());
    }
    // Reached when either the off-screen target or the sprite made from its texture came back
    // null.
    if (!sheet) {
        sheet = engine::Sprite::create();
        sheet->setContentSize(size);
    }
    return sheet;
}

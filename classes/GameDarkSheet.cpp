/*
 * Makes flat black sheets by clearing an off-screen image and wrapping its texture in a sprite.
 * When there is no image or texture to wrap, both functions fall back to an empty sprite of the
 * same size.
 */
#include "GameDarkSheet.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

namespace {

engine::Sprite* emptySheet(engine::Size size) {
    engine::Sprite* sheet = engine::Sprite::create();
    sheet->setContentSize(size);
    return sheet;
}

}  // namespace

engine::Sprite* makeDarkSheet(engine::Size size, float alpha) {
    // The casts drop fractions: a width of 640.5 gives a 640 pixel image, while the fallback
    // sprite keeps 640.5.
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    engine::RenderTexture* picture = engine::RenderTexture::create(width, height);
    engine::Sprite* sheet = nullptr;
    if (picture) {
        picture->beginWithClear(0, 0, 0, alpha);
        picture->end();
        // The sprite keeps the texture; the off-screen target itself is not needed again.
        sheet = engine::Sprite::createWithTexture(picture->getTexture());
    }
    return sheet ? sheet : emptySheet(size);
}

engine::Sprite* copyDarkSheet(const engine::Sprite* sheet) {
    engine::Sprite* copy =
        sheet->getTexture() ? engine::Sprite::createWithTexture(sheet->getTexture()) : nullptr;
    return copy ? copy : emptySheet(sheet->getContentSize());
}

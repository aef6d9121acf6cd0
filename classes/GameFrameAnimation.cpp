/*
 * Builds an animation from numbered images, formatting one file name per frame.
 */
#include "GameFrameAnimation.h"

#include <cstdio>

#include "engine/actions/Animation.h"
#include "engine/render/SpriteFrame.h"

using namespace engine;

Animation* frameAnimation(const char* pattern, int count, Size size, float delay) {
    Animation* animation = Animation::create();
    for (int i = 1; i <= count; ++i) {
        char name[96];
        // The pattern must hold exactly one int conversion; a name is cut at 95 characters plus
        // the terminator.
        std::snprintf(name, sizeof name, pattern, i);
        if (SpriteFrame* frame = SpriteFrame::create(name, Rect(0, 0, size.width, size.height))) {
            animation->addSpriteFrame(frame);
        }
    }
    animation->setDelayPerUnit(delay);
    return animation;
}

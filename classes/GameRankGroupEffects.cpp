/*
 * Builds two reusable effects: a frame-by-frame unlock animation, which the caller runs itself,
 * and an endless flash, which is started on the given node at once.
 */
#include "GameRankGroupEffects.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

using namespace engine;

Animation* makeRankGroupUnlockAnimation(unsigned group, Size frameSize) {
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(kRankGroupUnlockFrameTime);
    char name[80];
    for (int j = 1; j <= kRankGroupUnlockFrames; ++j) {
        std::snprintf(name, sizeof name, "local_rank_group_%d_unlock_animate_%d.png",
                      static_cast<int>(group), j);
        animation->addSpriteFrame(SpriteFrame::create(name, Rect(Vec2(), frameSize)));
    }
    return animation;
}

void runFlashPulse(Node* node, bool restFirst) {
    FiniteTimeAction* grow = Spawn::create(ScaleTo::create(0.8f, 1.1f), FadeIn::create(0.8f));
    FiniteTimeAction* shrink = Spawn::create(ScaleTo::create(0.8f, 0.9f), FadeOut::create(0.8f));
    // Either order gives a cycle of 0.8 + 0.8 + 1 = 2.6 s. Resting first leaves the node at its
    // present scale and opacity for the first second.
    Sequence* cycle = restFirst ? Sequence::create(DelayTime::create(1), grow, shrink)
                                : Sequence::create(grow, shrink, DelayTime::create(1));
    node->runAction(RepeatForever::create(cycle));
}

/*
 * Plays a short burst of stars, each a child sprite that jumps from the node's origin to a random
 * point while it fades. The type given at creation picks the frames, and playEffect starts both
 * the stars and a timer on the node itself, which ends in startEffectEnd.
 */
#include "GamePlayStarEffect.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/system/RandomSource.h"

using namespace engine;

namespace {

std::vector<SpriteFrame*> framesOf(StarEffectType type) {
    std::vector<SpriteFrame*> frames;
    auto add = [&frames](const char* pattern, int number, const Rect& rect) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, number);
        // A frame that cannot be made is skipped, so the list may be shorter than the art set.
        if (SpriteFrame* frame = SpriteFrame::create(name, rect)) frames.push_back(frame);
    };
    if (type == StarEffectTypeStar) {
        for (int i = 1; i <= 6; ++i) {
            add("effect_star_%d.png", i, i < 6 ? Rect(0, 0, 140, 127) : Rect(0, 0, 54, 50));
        }
    } else if (type == StarEffectTypeStar2) {
        for (int i = 1; i <= 5; ++i) add("effect_star2_%d.png", i, Rect(0, 0, 70, 73));
    }
    return frames;
}

float unit() { return static_cast<float>(RandomSource::getInstance().nextUnit()); }

}  // namespace

GamePlayStarEffect* GamePlayStarEffect::starEffect(StarEffectType type) {
    return engine::createAutoreleased<GamePlayStarEffect>(type);
}

bool GamePlayStarEffect::init(StarEffectType type) {
    if (!Node::init()) return false;
    m_type = type;
    // Resets the count, so setStarCount counts only between creation and playEffect.
    m_starCount = 5;
    return true;
}

void GamePlayStarEffect::playEffect() {
    std::vector<SpriteFrame*> frames = framesOf(m_type);
    if (frames.empty()) {
        ENGINE_LOG_ERROR("star effect: no star frames for type %u", static_cast<unsigned>(m_type));
    }
    for (unsigned i = 0; i < m_starCount && !frames.empty(); ++i) {
        // The remainder keeps the index inside the frames that loaded: a draw of 0.37 with 6
        // frames gives 37 % 6 = 1, the second one.
        auto index = static_cast<std::size_t>(std::floor(unit() * 100)) % frames.size();
        Sprite* star = Sprite::createWithSpriteFrame(frames[index]);
        star->setPosition(0, 0);
        star->setAnchorPoint(Vec2(0.5f, 0.5f));
        star->setScale(0.4f);
        addChild(star);

        // Every draw is a fresh one, so x spans (−100, −50] and [50, 100) whichever side.
        const bool right = 2 * unit() - 1 >= 0;
        const float x = right ? 50 + unit() * 50 : -50 - unit() * 50;
        // y runs from -20 to 120. A draw of 0.1 gives -6, and the jump height is then held at 0 or
        // more.
        const float y = (2 * unit() - 1) * 70 + 50;
        const float height = std::max(0.0f, y + unit() * 20);
        star->runAction(
            Spawn::create(JumpTo::create(kDuration, Vec2(x, y), height, 1),
                          Sequence::create(DelayTime::create(0.05f), FadeOut::create(0.2f))));
        // A star that lands at or below its start has no positive spin time: it does not spin.
        if (m_type == StarEffectTypeStar && y > 0) {
            // Each 5-degree step takes 1 / (10 * y) seconds, so higher landings spin faster: y =
            // 50 gives 0.002 s a step.
            star->runAction(
                RepeatForever::create(RotateBy::create(1 / (10 * y), x > 0 ? 5.0f : -5.0f)));
        }
    }
    // Runs even when no star was made, so an empty burst still removes itself.
    runAction(Sequence::create(DelayTime::create(kDuration),
                               CallFunc::create([this] { startEffectEnd(); })));
}

void GamePlayStarEffect::startEffectEnd() {
    stopAllActions();
    removeFromParent(true);
}

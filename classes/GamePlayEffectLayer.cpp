/*
 * Turns each request into child nodes that animate on their own, so effects can overlap and the
 * children are the only list of them. Labels, sprites and flights finish their action sequence
 * with effectEnd, which takes the node out again; star bursts are started through their own
 * playEffect instead. Pausing and resuming walk those same children and share one flag.
 */
#include "GamePlayEffectLayer.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"

using namespace engine;

GamePlayEffectLayer* GamePlayEffectLayer::layer() {
    return createAutoreleased<GamePlayEffectLayer>();
}

// Move and fade run side by side for 1 s, and only then is the node handed to effectEnd: an effect
// placed at y = 100 is gone at y = 120.
void GamePlayEffectLayer::rise(Node* effect, float x, float y) {
    effect->setAnchorPoint(Vec2(0.5f, 0.5f));
    effect->setPosition(x, y);
    addChild(effect);
    effect->runAction(
        Sequence::create(Spawn::create(MoveTo::create(1, Vec2(x, y + 20)), FadeOut::create(1)),
                         CallFuncN::create([this](Node* node) { effectEnd(node); })));
}

void GamePlayEffectLayer::playComboEffect(unsigned combo, float x, float y) {
    if (LabelBMFont* label = LabelBMFont::create("C " + std::to_string(combo), "combofont.fnt"))
        rise(label, x, y);
}

void GamePlayEffectLayer::playAddTimeEffect(float x, float y) {
    if (Sprite* sprite = Sprite::create("effect_3sec.png")) rise(sprite, x, y);
}

void GamePlayEffectLayer::playComboBreakEffect(float x, float y) {
    if (Sprite* sprite = Sprite::create("effect_combo_break.png")) rise(sprite, x, y);
}

void GamePlayEffectLayer::playAddDiamondEffect(unsigned amount, float x1, float y1, float x2,
                                               float y2) {
    const char* image = amount == 5     ? "effect_5diamond.png"
                        : amount == 10  ? "effect_10diamond.png"
                        : amount == 688 ? "effect_688diamond.png"
                                        : nullptr;
    if (!image) return;
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return;
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(x1, y1);
    addChild(sprite);
    // The inner wait and fade add up to 0.2 + 0.4 = 0.6 s, the length of the move, so the sprite
    // turns fully transparent just as it arrives.
    sprite->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.6f, Vec2(x2, y2)),
                      Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.4f))),
        CallFuncN::create([this](Node* node) { effectEnd(node); })));
}

void GamePlayEffectLayer::playStarEffect(StarEffectType type, float x, float y, float scale) {
    GamePlayStarEffect* burst = GamePlayStarEffect::starEffect(type);
    if (!burst) return;
    burst->setScale(scale);
    burst->setPosition(x, y);
    addChild(burst);
    burst->playEffect();
}

void GamePlayEffectLayer::playCarrotFlight(const std::string& image, unsigned count, Vec2 from,
                                           Vec2 mouth, float delay) {
    const Vec2 jumpTo = mouth + Vec2(0, 50);
    const Vec2 settle = mouth + Vec2(0, 30);
    for (unsigned k = 0; k < count; ++k) {
        Sprite* flight = Sprite::create(image);
        // Every pass loads the same image, so one failure ends the loop.
        if (!flight) break;
        flight->setAnchorPoint(Vec2(0.5f, 0));
        flight->setPosition(from);
        float duration = delay + 0.9f;
        if (k > 0) {
            flight->setOpacity(178);
            flight->setScale(0.9f);
            // With count = 3 and delay = 0 the first sprite jumps for 0.9 s, k = 1 for 1.3 s and k
            // = 2 for 1.1 s, so the last copy made lands before the one made ahead of it. The
            // unsigned difference cannot wrap because k stays below count.
            duration += (count - k) * 0.2f;
        }
        addChild(flight, k == 0 ? kFlightZOrder : kFlightCopyZOrder);
        flight->runAction(
            Sequence::create(JumpTo::create(duration, jumpTo, 200, 1),
                             Spawn::create(MoveTo::create(0.2f, settle), FadeOut::create(0.2f),
                                           ScaleTo::create(0.2f, 0.2f)),
                             CallFuncN::create([this](Node* node) { effectEnd(node); })));
    }
}

void GamePlayEffectLayer::effectEnd(Node* node) {
    node->stopAllActions();
    node->removeFromParent(true);
}

void GamePlayEffectLayer::pauseSchedulerAndActions() {
    Layer::pauseSchedulerAndActions();
    // Only once per pause, and only for effects on screen, so enter and exit stay paired.
    if (m_effectsPaused || !isRunning()) return;
    m_effectsPaused = true;
    for (Node* effect : getChildren()) {
        if (effect->isRunning()) effect->onExit();
    }
}

void GamePlayEffectLayer::resumeSchedulerAndActions() {
    Layer::resumeSchedulerAndActions();
    // The flag is set only by a pause that reached the effects, so a resume without one leaves
    // them alone.
    if (!m_effectsPaused) return;
    m_effectsPaused = false;
    for (Node* effect : getChildren()) {
        // An effect that is already running is skipped so that it does not enter twice.
        if (!effect->isRunning()) effect->onEnter();
    }
}

void GamePlayEffectLayer::writeDriverState(JsonWriter& json) const {
    // Each child counts, so one flight with count = 3 adds three.
    json.key("effects").value(static_cast<long long>(getChildrenCount()));
}

/*
 * Plays the life of one carrot as a chain of actions: born pops it up, growUp and mature run their
 * frame animations, wither follows unless the carrot is to stay mature, and die lowers and hides
 * it. A callback at the end of one sequence starts the next stage, so pausing the carrot's actions
 * halts its life. Touch relies on this: touchBegan pauses the chain, an upward drag stretches the
 * sprite or pulls it out, and a release resumes it. The delegate is told of ripeness, death and a
 * pull.
 */
#include "GamePlayCarrot.h"

#include "CarrotSeedlingTypeData.h"
#include "CarrotSeedlingTypeManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {

// The frames named by `nameAt(0 … count−1)`, as found in the frame cache; names the cache
// does not know are left out.
template <class NameAt>
Animation* animationFromFrames(unsigned count, NameAt nameAt, float delay) {
    Animation* animation = Animation::create();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (unsigned i = 0; i < count; ++i) {
        String* name = nameAt(i);
        if (!name) continue;
        if (SpriteFrame* frame = cache->spriteFrameByName(name->getString())) {
            animation->addSpriteFrame(frame);
        }
    }
    // The delay is per frame, so a name left out also shortens the stage: four names at 0.2 s with
    // one unknown play for 0.6 s, not 0.8 s.
    animation->setDelayPerUnit(delay);
    return animation;
}

}  // namespace

GamePlayCarrot* GamePlayCarrot::carrot(String* seedlingTypeID, float matureFactor,
                                       float lifeFactor) {
    return createAutoreleased<GamePlayCarrot>(seedlingTypeID, matureFactor, lifeFactor);
}

bool GamePlayCarrot::init(String* seedlingTypeID, float matureFactor, float lifeFactor) {
    m_delegate = nullptr;
    m_holeIndex = 0;
    m_stayMature = false;
    m_matureFactor = matureFactor;
    m_lifeFactor = lifeFactor;
    m_baseScale = 1;
    m_seedlingTypeID = seedlingTypeID;
    m_touchStartPoint = Point(0, 0);
    m_pulled = false;

    if (!seedlingTypeID) return false;
    CarrotSeedlingTypeData* row =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()->carrotSeedlingTypeDataByID(
            seedlingTypeID);
    if (!row) return false;

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The sheet must be loaded before the lookups below, which find frames in the cache by name.
    if (row->getMetaName()) cache->addSpriteFramesWithFile(row->getMetaName()->getString());
    SpriteFrame* first = row->getSpriteFrame()
                             ? cache->spriteFrameByName(row->getSpriteFrame()->getString())
                             : nullptr;
    ENGINE_ASSERT(first != nullptr, "spriteFrame should not be NULL");
    if (!first || !Sprite::initWithSpriteFrame(first)) return false;
    // Anchored at the middle of the bottom edge, so scaling at birth and during a pull keeps the
    // foot in place.
    setAnchorPoint(Vec2(0.5f, 0));

    const float life = m_lifeFactor;
    m_growUpAnimation = animationFromFrames(
        row->growUpFramesCount(), [row](unsigned i) { return row->getGrowUpFrameAtIndex(i); },
        row->getGrowUpFramesDelayTime() * life);
    // The life factor scales every stage, the mature factor only this one: a delay of 0.2 s with
    // mature factor 2 and life factor 0.5 stays 0.2 s here, while the same delay in growUp becomes
    // 0.1 s.
    m_matureAnimation = animationFromFrames(
        row->matureFramesCount(), [row](unsigned i) { return row->getMatureFrameAtIndex(i); },
        row->getMatureFramesDelayTime() * m_matureFactor * life);
    m_witherAnimation = animationFromFrames(
        row->witherFramesCount(), [row](unsigned i) { return row->getWitherFrameAtIndex(i); },
        row->getWitherFramesDelayTime() * life);

    m_glowSprite = nullptr;
    if (String* effect = row->getEffectFrame()) {
        // A glow packed into the seedling's own sheet shares its texture, so the carrot and
        // its glow go out in one draw call; otherwise it is a plain image file.
        SpriteFrame* glowFrame = cache->spriteFrameByName(effect->getString());
        m_glowSprite = glowFrame ? Sprite::createWithSpriteFrame(glowFrame)
                                 : Sprite::create(effect->getString());
        if (m_glowSprite) {
            m_glowSprite->setAnchorPoint(Vec2(0, 0));
            m_glowSprite->setPosition(0, 0);
            m_glowSprite->setOpacity(0);
            addChild(m_glowSprite, -1);
        }
    }
    m_growthStage = CarrotGrowthStageTypeSeedling;
    return true;
}

void GamePlayCarrot::born() {
    const float base = m_baseScale;
    const float life = m_lifeFactor;
    setOpacity(255);
    setScale(0);
    // Stretches tall and thin, squashes low and wide, then settles at the base scale, in 0.4 s
    // times the life factor. The base is read once at the start, so a later setBaseScale does not
    // alter a running birth.
    runAction(Sequence::create({ScaleTo::create(0.2f * life, 0.8f * base, 1.5f * base),
                                ScaleTo::create(0.1f * life, 1.2f * base, 0.7f * base),
                                ScaleTo::create(0.1f * life, base, base),
                                CallFunc::create([this] { growUp(); })}));
}

void GamePlayCarrot::growUp() {
    runAction(Sequence::create(
        {Animate::create(m_growUpAnimation), CallFunc::create([this] { mature(); })}));
}

void GamePlayCarrot::growUpEnd() {
    if (m_delegate) m_delegate->onCarrotMature(this);
}

void GamePlayCarrot::mature() {
    m_growthStage = CarrotGrowthStageTypeMature;
    // The owner may pull the carrot out and remove it while it is told; it must not be
    // destroyed under us, nor go on living once it has left its parent.
    Ref<GamePlayCarrot> keep(this);
    Node* parentBefore = getParent();
    growUpEnd();
    // The parent is compared with the one before the call, so a carrot that had no parent to begin
    // with still goes on to ripen.
    if (m_pulled || (parentBefore && !getParent())) return;

    if (m_glowSprite) m_glowSprite->runAction(FadeIn::create(0.2f * m_lifeFactor));
    // When the flag is set nothing further is scheduled, and the carrot stays in the mature stage
    // until it is pulled or its owner acts.
    runAction(Sequence::create({Animate::create(m_matureAnimation), CallFunc::create([this] {
                                    // Checked at the end so the flag can be set at any time
                                    // before the mature animation is over.
                                    if (!m_stayMature) wither();
                                })}));
}

void GamePlayCarrot::wither() {
    m_growthStage = CarrotGrowthStageTypeWither;
    const float life = m_lifeFactor;
    if (m_glowSprite) m_glowSprite->runAction(FadeOut::create(0.2f * life));
    runAction(Sequence::create({DelayTime::create(0.2f * life), Animate::create(m_witherAnimation),
                                CallFunc::create([this] { die(); })}));
}

// Narrows to 60 % of the base width while sinking 5 points from its present position; the
// zero-length fade then hides it at once.
void GamePlayCarrot::die() {
    const float base = m_baseScale;
    const float time = 0.15f * m_lifeFactor;
    Point lowered(getPositionX(), getPositionY() - 5);
    runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(time, 0.6f * base, base), MoveTo::create(time, lowered)}),
         FadeOut::create(0), CallFunc::create([this] { dieEnd(); })}));
}

// Only reports the death; the carrot does not remove itself from its parent here.
void GamePlayCarrot::dieEnd() {
    if (m_delegate) m_delegate->onCarrotDie(this);
}

// Stretches the carrot in proportion to the drag: 20 points on a height of 100 give 1.2 times the
// base scale. A drag of zero or less leaves the last stretch as it is, and one beyond
// kPullDistance pulls the carrot out.
void GamePlayCarrot::pulled(float dy) {
    if (dy <= 0) return;
    if (dy > kPullDistance) {
        pulledOut();
        return;
    }
    float height = getContentSize().height;
    if (height <= 0) return;
    setScaleY((dy / height + 1) * m_baseScale);
}

void GamePlayCarrot::pulledOut() {
    // Set before the delegate is told, so that mature and the touch handlers already see the
    // carrot as pulled during and after that call.
    m_pulled = true;
    if (m_delegate) m_delegate->onCarrotPulledOut(this);
}

void GamePlayCarrot::setBaseScale(float scale) {
    m_baseScale = scale;
    setScale(scale);
}

// A pulled carrot still claims the touch but starts no new hold.
bool GamePlayCarrot::touchBegan(Touch* touch) {
    if (m_pulled) return true;
    m_touchStartPoint = touch->getLocation();
    m_held = true;
    m_actionManager->pauseTarget(this);
    return true;
}

void GamePlayCarrot::touchMoved(Touch* touch) {
    if (m_pulled) return;
    pulled(touch->getLocation().y - m_touchStartPoint.y);
}

void GamePlayCarrot::touchEnded(Touch* touch) { releaseHold(); }

void GamePlayCarrot::touchCancelled(Touch* touch) { releaseHold(); }

void GamePlayCarrot::releaseHold() {
    // An end without a began must not wake a carrot that its owner has paused.
    if (m_pulled || !m_held) return;
    m_held = false;
    m_actionManager->resumeTarget(this);
    // Takes back the stretch of an unfinished pull while the resumed life goes on from where it
    // stopped.
    runAction(ScaleTo::create(0.1f, m_baseScale, m_baseScale));
}

void GamePlayCarrot::writeState(engine::JsonWriter& json) const {
    json.beginObject();
    json.key("hole").value(m_holeIndex);
    // The ID cannot be null on a carrot that init accepted, as init fails without one.
    json.key("seedling").value(m_seedlingTypeID->getString());
    json.key("stage").value(static_cast<int>(m_growthStage));
    json.key("x").value(getPositionX());
    json.key("y").value(getPositionY());
    json.endObject();
}

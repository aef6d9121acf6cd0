/*
 * Builds the scenery and fence for a time of day and passes item drops on to a delegate.
 * startAnimated turns on the tick and touch and sets m_started, which the pause and resume
 * overrides rely on to restore touch correctly.
 */
#include "GamePlayBackLayer.h"

#include "GameArt.h"
#include "GameSprites.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

GamePlayBackLayer* GamePlayBackLayer::layer(GamePlayTimeType timeType) {
    return engine::createAutoreleased<GamePlayBackLayer>(timeType);
}

bool GamePlayBackLayer::init(GamePlayTimeType timeType) {
    if (!Layer::init()) return false;
    const Size window = Director::getInstance()->getWinSize();
    m_background = gameSprite(GameArt::timeOfDayImage("front_", timeType, ".jpg"));
    m_background->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_background->setPosition(window.width * 0.5f, window.height * 0.5f);
    // The fence's higher z-order, 100 against 6, keeps it in front of the scenery.
    addChild(m_background, 6);

    m_fence = gameSprite(GameArt::timeOfDayImage("play_front_fence_", timeType));
    m_fence->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_fence->setPosition(window.width * 0.5f - 12, 748);
    addChild(m_fence, 100);
    return true;
}

void GamePlayBackLayer::startAnimated() {
    m_started = true;
    schedule(schedule_selector(GamePlayBackLayer::backLayerUpdate), 1.0f / 60);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
}

void GamePlayBackLayer::backLayerUpdate(float) {}

void GamePlayBackLayer::useItemDelegate(Object* dictionary) {
    // Anything but a Dictionary gives null here and is ignored, as is a coordinate stored as
    // another type than Double.
    auto* values = dynamic_cast<Dictionary*>(dictionary);
    if (!values || !m_delegate) return;
    auto* x = values->valueForKey<Double>("useItemPointX");
    auto* y = values->valueForKey<Double>("useItemPointY");
    if (!x || !y) return;
    m_delegate->onUseItem(
        this, Point(static_cast<float>(x->getValue()), static_cast<float>(y->getValue())));
}

bool GamePlayBackLayer::touchBegan(Touch*) { return false; }

void GamePlayBackLayer::pauseSchedulerAndActions() {
    Layer::pauseSchedulerAndActions();
    setTouchEnabled(false);
}

void GamePlayBackLayer::resumeSchedulerAndActions() {
    Layer::resumeSchedulerAndActions();
    // Without the check, a resume before startAnimated would turn touch on too early, before its
    // mode and priority are set.
    if (m_started) setTouchEnabled(true);
}

#include "GameTransitionMask.h"

#include "GameRandom.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

constexpr int kMaskCount = 5;

// The percent draw over the five mask images: 1 … 5.
int randomMaskIndex() { return percentDrawIndex(kMaskCount) + 1; }

Sprite* maskSprite(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "mask_%d.png", index);
    return Sprite::create(name);
}

RenderTexture* windowPicture(Size window) {
    RenderTexture* picture =
        RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (!picture) return nullptr;
    picture->setPosition(window.width / 2, window.height / 2);
    return picture;
}

// Renders `node` once into `picture`, in window coordinates.
void renderInto(RenderTexture* picture, Node* node) {
    if (!node) return;
    picture->begin();
    picture->drawNode(node);
    picture->end();
}

}  // namespace

GameTransitionMask* GameTransitionMask::create(float duration, Scene* scene) {
    return createAutoreleasedBy<GameTransitionMask>(&GameTransitionMask::initWithDuration, duration,
                                                    scene);
}

void GameTransitionMask::onEnter() {
    TransitionScene::onEnter();

    Size window = Director::getInstance()->getWinSize();
    m_overlay = LayerColor::create(Color4B{0, 0, 0, 0}, window.width, window.height);
    // The overlay itself is clear; what it holds must still be seen.
    m_overlay->setCascadeOpacityEnabled(false);

    m_incomingPicture = windowPicture(window);
    if (!m_incomingPicture) {
        completeWithoutPictures();
        return;
    }
    renderInto(m_incomingPicture, getInScene());

    m_outgoingPicture = windowPicture(window);
    if (!m_outgoingPicture) {
        completeWithoutPictures();
        return;
    }
    renderInto(m_outgoingPicture, getOutScene());

    m_closingMaskIndex = randomMaskIndex();
    m_openingMaskIndex = randomMaskIndex();
    m_closingMask = maskSprite(m_closingMaskIndex);
    m_openingMask = maskSprite(m_openingMaskIndex);
    if (!m_closingMask) m_closingMask = Sprite::create();
    if (!m_openingMask) m_openingMask = Sprite::create();
    m_closingMask->setPosition(window.width / 2, window.height / 2);
    m_closingMask->setBlendFunc(BlendFunc::replace());
    m_closingMask->setScale(kOpenScale);
    m_openingMask->setPosition(window.width / 2, window.height / 2);
    m_openingMask->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE});
    m_openingMask->setScale(0);

    m_blackSheet = windowPicture(window);
    m_composite = windowPicture(window);
    if (!m_blackSheet || !m_composite) {
        completeWithoutPictures();
        return;
    }
    m_blackSheet->beginWithClear(0, 0, 0, 1);
    m_blackSheet->end();
    m_blackSheet->getSprite()->setBlendFunc(BlendFunc{GL_ONE_MINUS_DST_ALPHA, GL_ZERO});

    m_composite->begin();
    m_composite->drawNode(m_closingMask);
    m_composite->drawNode(m_blackSheet);
    m_composite->end();

    m_overlay->addChild(m_closingMask, -2);
    m_overlay->addChild(m_openingMask, -1);
    m_overlay->addChild(m_outgoingPicture, 2);
    m_overlay->addChild(m_composite, 3);
    m_closing = true;
    addChild(m_overlay, 2);

    schedule(schedule_selector(GameTransitionMask::gameTransitionSchedule), 0.01f);

    float half = (getDuration() - kHoldTime) * 0.5f;
    m_closingMask->runAction(
        Sequence::create({ScaleTo::create(half, 0), DelayTime::create(kHoldTime),
                          CallFunc::create([this] { startInAnimated(); })}));
}

void GameTransitionMask::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_withoutPictures) TransitionScene::draw(renderer, transform);
}

void GameTransitionMask::gameTransitionSchedule(float dt) {
    Sprite* mask = m_closing ? m_closingMask.get() : m_openingMask.get();
    // The opening mask stays invisible on screen (zero, one), but into the composite it must
    // write its shape like the closing one, or the opening half would stay black.
    BlendFunc onScreen = mask->getBlendFunc();
    mask->setBlendFunc(BlendFunc::replace());
    m_composite->beginWithClear(0, 0, 0, 0);
    m_composite->drawNode(mask);
    m_composite->drawNode(m_blackSheet);
    m_composite->end();
    mask->setBlendFunc(onScreen);
}

void GameTransitionMask::startInAnimated() {
    m_closing = false;
    m_overlay->removeChild(m_outgoingPicture, true);
    m_overlay->addChild(m_incomingPicture, 1);
    float half = (getDuration() - kHoldTime) * 0.5f;
    m_openingMask->runAction(Sequence::create({ScaleTo::create(half, kOpenScale),
                                               CallFunc::create([this] { endInAnimated(); }),
                                               CallFunc::create([this] { finishTransition(); })}));
}

void GameTransitionMask::endInAnimated() {
    unschedule(schedule_selector(GameTransitionMask::gameTransitionSchedule));
}

void GameTransitionMask::finishTransition() {
    hideOutShowIn();
    finish();
}

void GameTransitionMask::completeWithoutPictures() {
    // Without off-screen images nothing can be shown, but the change of screen must still
    // happen, and on the same schedule as with them.
    m_withoutPictures = true;
    runAction(Sequence::create(
        {DelayTime::create(getDuration()), CallFunc::create([this] { finishTransition(); })}));
}

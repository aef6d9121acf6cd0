/*
 * Shows the remaining time as a shrinking bar with a pointer at its edge, and plays the refill
 * when time is added. Bar, pointer holder and add-time strip are moved together by
 * setProgressPercentage, which the refill steps also use, so they cannot drift apart. The refill
 * is a sequence run on the layer itself: a fixed number of equal steps, then an end call that sets
 * the exact target and restores the normal pointer. The other parts are children of the bar and
 * placed in its 260 × 28 space, so moving the bar moves them all.
 */
#include "GamePlayTimeProgressBar.h"

#include <cstdio>

#include "GameSprites.h"
#include "engine/actions/Actions.h"
#include "engine/base/Boxes.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

using namespace engine;

namespace {

constexpr float kDefaultStep = 0.166667f;
constexpr int kRefillSteps = 50;

// A missing image leaves an empty sprite in its place so the bar still works.

// A bar-sized sprite of one opaque colour, drawn once into an off-screen image.
Sprite* solidBar(const Color4F& color) {
    RenderTexture* texture =
        RenderTexture::create(static_cast<int>(GamePlayTimeProgressBar::kBarWidth),
                              static_cast<int>(GamePlayTimeProgressBar::kBarHeight));
    // The fallback has no picture but keeps the bar's size, which the pointer's position is
    // calculated from.
    if (!texture) {
        Sprite* sprite = Sprite::create();
        sprite->setContentSize(
            Size(GamePlayTimeProgressBar::kBarWidth, GamePlayTimeProgressBar::kBarHeight));
        return sprite;
    }
    // Clearing to the colour does all the painting, so nothing is drawn between begin and end.
    texture->beginWithClear(color.r, color.g, color.b, color.a);
    texture->end();
    return Sprite::createWithTexture(texture->getSprite()->getTexture());
}

}  // namespace

GamePlayTimeProgressBar* GamePlayTimeProgressBar::layer() {
    return createAutoreleased<GamePlayTimeProgressBar>();
}

bool GamePlayTimeProgressBar::init() {
    if (!Layer::init()) return false;
    m_inAddTimeAnimated = false;

    m_progress = ProgressTimer::create(solidBar(Color4F{0, 1, 0, 1}));
    if (!m_progress) return false;
    m_progress->setType(ProgressTimerType::Bar);
    // The midpoint on the right edge and a change rate in x only make the bar shrink towards the
    // right, so its moving edge is on the left.
    m_progress->setMidpoint(Vec2(1, 0.5f));
    m_progress->setBarChangeRate(Vec2(1, 0));
    m_progress->setPercentage(100);
    m_progress->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(m_progress);

    // Order −1 puts the grey behind the green, so it shows wherever the green has gone.
    Sprite* background = solidBar(Color4F{0.3f, 0.3f, 0.3f, 1});
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(kBarWidth / 2, kBarHeight / 2);
    m_progress->addChild(background, -1);

    m_frame = gameSprite("playui_timer_bar.png");
    m_frame->setAnchorPoint(Vec2(0, 0.5f));
    m_frame->setPosition(-3, 14);
    m_progress->addChild(m_frame);

    m_addTimeBar = gameSprite("color_add_time_bar.png");
    m_addTimeBar->setAnchorPoint(Vec2(0, 0.5f));
    m_addTimeBar->setPosition(0, 14);
    m_addTimeBar->setVisible(false);
    m_progress->addChild(m_addTimeBar);

    Sprite* clock = gameSprite("playui_timer_bar_clock.png");
    clock->setAnchorPoint(Vec2(0, 0.5f));
    clock->setPosition(246, 15);
    m_progress->addChild(clock);

    m_addTimePointer = gameSprite("color_add_time_point_1.png");
    m_pointer = gameSprite("playui_pointer.png");

    // The holder carries the pointers along the bar, while the bob moves the pointer inside it.
    // With a single node, the bob's MoveTo would pull the pointer back to the start of the bar.
    m_pointerHolder = Sprite::create();
    m_pointerHolder->setContentSize(m_pointer->getContentSize());
    m_pointerHolder->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pointerHolder->setPosition((100 - m_progress->getPercentage()) * kBarWidth * 0.01f, 22);
    m_progress->addChild(m_pointerHolder);

    m_addTimePointer->setAnchorPoint(Vec2(0, 0));
    m_addTimePointer->setPosition(0, 0);
    m_addTimePointer->setVisible(false);
    m_pointerHolder->addChild(m_addTimePointer);

    m_pointer->setAnchorPoint(Vec2(0, 0));
    m_pointer->setPosition(0, 0);
    m_pointerHolder->addChild(m_pointer);
    return true;
}

void GamePlayTimeProgressBar::setProgressPosition(const Point& position) {
    m_progress->setPosition(position);
}

void GamePlayTimeProgressBar::setProgressPosition(float x, float y) {
    // The frame is centred on the bar's middle (y 14 of 28), so taking off half its height puts
    // the frame's top edge at `y`.
    m_progress->setPosition(x, y - m_frame->getContentSize().height * 0.5f);
}

void GamePlayTimeProgressBar::setProgressPercentage(float percentage) {
    m_progress->setPercentage(percentage);
    // The percentage is read back, so the pointer follows the value the timer really holds. At 100
    // the edge is at x 0, at 75 it is at 65 and at 0 it is at 260.
    float x = (100 - m_progress->getPercentage()) * m_progress->getContentSize().width * 0.01f;
    m_pointerHolder->setPosition(x, m_pointerHolder->getPositionY());
    m_addTimeBar->setPosition(x + 5, m_addTimeBar->getPositionY());
}

float GamePlayTimeProgressBar::getProgressPercentage() const { return m_progress->getPercentage(); }

void GamePlayTimeProgressBar::startAnimated() {
    // Moves and scales are absolute, so each 0.51 s round ends at rest and errors don't add up.
    m_pointer->runAction(RepeatForever::create(Sequence::create({
        Spawn::create({MoveTo::create(0.12f, Vec2(0, 0)), ScaleTo::create(0.12f, 1, 0.9f)}),
        Spawn::create({MoveTo::create(0.15f, Vec2(0, 4)), ScaleTo::create(0.15f, 1, 1.2f)}),
        Spawn::create({MoveTo::create(0.12f, Vec2(0, 2)), ScaleTo::create(0.12f, 1, 1.1f)}),
        Spawn::create({MoveTo::create(0.12f, Vec2(0, 0)), ScaleTo::create(0.12f, 1, 1)}),
    })));
}

// Needs the starting percentage to stay untouched from outside: the step size is fixed here, and
// each step adds to whatever the bar then shows.
void GamePlayTimeProgressBar::startAddTimeAnimated(float target) {
    m_inAddTimeAnimated = true;
    m_pointer->setVisible(false);
    m_addTimePointer->setVisible(true);
    m_addTimeBar->setVisible(true);

    m_addTimePointer->stopAllActions();
    Size size = m_addTimePointer->getContentSize();
    Animation* animation = Animation::create();
    for (int i = 1; i <= 5; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "color_add_time_point_%d.png", i);
        // A missing picture is left out and the loop runs with the remaining ones.
        if (SpriteFrame* frame = SpriteFrame::create(name, Rect(0, 0, size.width, size.height))) {
            animation->addSpriteFrame(frame);
        }
    }
    animation->setDelayPerUnit(0.1f);
    m_addTimePointer->runAction(RepeatForever::create(Animate::create(animation)));

    // One fiftieth of the distance for each of the 50 steps: from 40 to 90 the step is 1 point.
    // The references captured by the callbacks keep both numbers alive until the sequence is done.
    Ref<Float> step(Float::create((target - m_progress->getPercentage()) * 0.02f));
    Ref<Float> end(Float::create(target));
    runAction(Sequence::create(
        {Repeat::create(Sequence::create({DelayTime::create(0.01f), CallFunc::create([this, step] {
                                              addTimeAnimated(step.get());
                                          })}),
                        kRefillSteps),
         CallFunc::create([this, end] { addTimeAnimatedEnd(end.get()); })}));
}

void GamePlayTimeProgressBar::addTimeAnimated(Object* step) {
    auto* value = dynamic_cast<Float*>(step);
    setProgressPercentage(m_progress->getPercentage() + (value ? value->getValue() : kDefaultStep));
}

// Setting the target outright removes the rounding error of 50 float additions. The flag is
// cleared here, so the owner may set the percentage again from now on.
void GamePlayTimeProgressBar::addTimeAnimatedEnd(Object* target) {
    m_inAddTimeAnimated = false;
    m_pointer->setVisible(true);
    m_addTimePointer->setVisible(false);
    m_addTimePointer->stopAllActions();
    m_addTimeBar->setVisible(false);
    auto* value = dynamic_cast<Float*>(target);
    setProgressPercentage(value ? value->getValue() : m_progress->getPercentage());
}

// The refill runs on the layer, the bob and the add-time frames on their own nodes. Each must be
// paused, or the pointer would go on moving over a halted bar.
void GamePlayTimeProgressBar::pauseSchedulerAndActions() {
    Layer::pauseSchedulerAndActions();
    m_pointer->pauseSchedulerAndActions();
    m_pointerHolder->pauseSchedulerAndActions();
    m_addTimePointer->pauseSchedulerAndActions();
}

void GamePlayTimeProgressBar::resumeSchedulerAndActions() {
    Layer::resumeSchedulerAndActions();
    m_pointer->resumeSchedulerAndActions();
    m_pointerHolder->resumeSchedulerAndActions();
    m_addTimePointer->resumeSchedulerAndActions();
}

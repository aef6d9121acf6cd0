/*
 * Runs two prize wheels through one set of index-based methods, with separate state in m_wheels. A
 * spin button leads to startSpin, which resets its wheel, draws the target slot and schedules
 * stepWheel; that moves the highlight, first faster and then slower, until it rests on the target.
 * The prize is granted there, the button works again, and a blink ends in flashFinish, which makes
 * the wheel idle. One wheel can spin while the other rests, because menus, timers and scheduled
 * selectors are separate.
 */
#include "GameLotteryLayer.h"
#include "GameSprites.h"

#include "Common/UIModal.h"
#include "GameSound.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/RandomSource.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

const LotteryItemInfo LotteryItemsInfo[16] = {
    {LOTTERYITEMTYPE_ITEM, 0, 1},  {LOTTERYITEMTYPE_ITEM, 1, 3},  {LOTTERYITEMTYPE_ITEM, 2, 5},
    {LOTTERYITEMTYPE_ITEM, 0, 3},  {LOTTERYITEMTYPE_ITEM, 1, 5},  {LOTTERYITEMTYPE_ITEM, 0, 5},
    {LOTTERYITEMTYPE_ITEM, 2, 5},  {LOTTERYITEMTYPE_ITEM, 1, 1},  {LOTTERYITEMTYPE_ITEM, 0, 10},
    {LOTTERYITEMTYPE_ITEM, 1, 20}, {LOTTERYITEMTYPE_NONE, 0, 0},  {LOTTERYITEMTYPE_OTHER, 0, 30},
    {LOTTERYITEMTYPE_ITEM, 0, 20}, {LOTTERYITEMTYPE_ITEM, 2, 10}, {LOTTERYITEMTYPE_ITEM, 1, 10},
    {LOTTERYITEMTYPE_NONE, 0, 0},
};

// Slot 3 of wheel 1, the LOTTERYITEMTYPE_OTHER entry, has weight 0 and so is never drawn. Change
// weights so that the wheel's total stays the same: with a total below 100, draws above it would
// fall through to slot 0.
const int ItemsRand[16] = {10, 10, 20, 10, 10, 10, 20, 10, 20, 10, 15, 0, 10, 10, 20, 15};

const Vec2 ItemsPosition[16] = {
    {238, 900}, {351, 898}, {465, 898}, {417, 763}, {367, 628}, {253, 628}, {139, 628}, {188, 763},
    {139, 480}, {250, 478}, {365, 478}, {417, 343}, {463, 208}, {351, 208}, {238, 208}, {188, 343},
};

namespace {

constexpr int kBlinks = 10;
constexpr float kBlinkTime = 1.5f;

// Scales a spin button by 0.98 and back, forever.
void runPulse(Node* node) {
    ScaleBy* shrink = ScaleBy::create(0.5f, 0.98f);
    node->runAction(RepeatForever::create(Sequence::create(shrink, shrink->reverse())));
}

}  // namespace

GameLotteryLayer* GameLotteryLayer::layer(bool isModal) {
    return createAutoreleased<GameLotteryLayer>(isModal);
}

bool GameLotteryLayer::init(bool isModal) {
    if (!Layer::init()) return false;
    if (isModal) {
        UIModal* modal = UIModal::create(true);
        if (!modal) return false;
        addChild(modal, 0);
    }
    Sprite* background = gameSprite("Lottery_BG.png");
    background->setPosition(320, 568);
    addChild(background, 0);
    Sprite* foreground = gameSprite("Lottery_Fore.png");
    foreground->setPosition(320, 568);
    addChild(foreground, 1);

    const char* spinImages[2][2] = {{"Lottery_OK_0_0.png", "Lottery_OK_0_1.png"},
                                    {"Lottery_OK_1_0.png", "Lottery_OK_1_1.png"}};
    // Selectors carry no wheel number, so each wheel has its own set of thin methods that pass 0
    // or 1 to the shared code.
    const MenuHandler spinHandlers[2] = {menu_selector(GameLotteryLayer::menuLottery0),
                                         menu_selector(GameLotteryLayer::menuLottery1)};
    const float spinButtonY[2] = {543, 0};
    for (int w = 0; w < 2; ++w) {
        Wheel& wheel = m_wheels[w];
        for (int k = 0; k < kSlotsPerWheel; ++k) {
            const LotteryItemInfo& info = LotteryItemsInfo[w * kSlotsPerWheel + k];
            wheel.slots.emplace_back(LotteryItem::create(info.type, info.itemSelector, info.count));
        }
        wheel.button = gameButton(spinImages[w][0], spinImages[w][1], this, spinHandlers[w]);
        wheel.button->setAnchorPoint(Vec2(0, 0));
        wheel.button->setPosition(0, spinButtonY[w]);
        runPulse(wheel.button);
        wheel.menu = Menu::create(wheel.button);
        wheel.menu->setPosition(0, 0);
        addChild(wheel.menu, 0);
        wheel.highlight = gameSprite("Lottery_Select.png");
        wheel.highlight->setPosition(ItemsPosition[w * kSlotsPerWheel]);
        addChild(wheel.highlight, 0);
    }

    MenuItemSprite* close = gameButton("albumCloseButton.png", "albumCloseButton.png", this,
                                       menu_selector(GameLotteryLayer::menuClose));
    close->setPosition(610, 1010);  // at 1.5 times its size, wholly inside the window
    close->setScale(1.5f);
    m_closeMenu = Menu::create(close);
    m_closeMenu->setPosition(0, 0);
    addChild(m_closeMenu, 0);
    return true;
}

// Without a running scene showIn gets null and returns, and the popup is not shown.
void GameLotteryLayer::show() { showIn(Director::getInstance()->getRunningScene()); }

void GameLotteryLayer::showIn(Node* parent) {
    if (!parent) return;
    parent->addChild(this);
    // Pops in over 0.4 s: up to 115 %, back to 95 %, then to full size.
    setScale(0.1f);
    runAction(Sequence::create(ScaleTo::create(0.2f, 1.15f), ScaleTo::create(0.1f, 0.95f),
                               ScaleTo::create(0.1f, 1)));
}

void GameLotteryLayer::setCancelEvent(Object* target, CallFuncOSelector selector) {
    m_cancelTarget = target;
    m_cancelSelector = selector;
}

void GameLotteryLayer::menuClose(Object*) {
    // Held until the end: the cancel event may release the last other reference.
    Ref<GameLotteryLayer> self(this);
    // Called before the removal, so the target still finds the popup in its parent. As the target
    // is not retained, it must outlive the popup or clear the event first.
    if (m_cancelTarget && m_cancelSelector) (m_cancelTarget->*m_cancelSelector)(this);
    // Removing with clean-up unschedules a running spin, so it grants nothing.
    removeFromParent(true);
}

void GameLotteryLayer::menuLottery0(Object*) { startSpin(0); }
void GameLotteryLayer::menuLottery1(Object*) { startSpin(1); }
void GameLotteryLayer::initData0() { initData(0); }
void GameLotteryLayer::initData1() { initData(1); }
void GameLotteryLayer::update0(float dt) { stepWheel(0, dt); }
void GameLotteryLayer::update1(float dt) { stepWheel(1, dt); }
void GameLotteryLayer::flashFinish0() { flashFinish(0); }
void GameLotteryLayer::flashFinish1() { flashFinish(1); }

int GameLotteryLayer::randIndex(int wheel) {
    return slotForDraw(wheel, RandomSource::getInstance().nextUnit() * 100);
}

// Walks the slots, taking each weight off `a` until the rest fits. For wheel 0 and a = 25, slots 0
// and 1 take off 10 each and the remaining 5 fits slot 2's weight of 20. For wheel 1 and a = 45,
// the rest is 25, then 15, which is exactly slot 2's weight and so still slot 2.
int GameLotteryLayer::slotForDraw(int wheel, double a) {
    if (wheel < 0 || wheel > 1) return 0;
    for (int k = 0; k < kSlotsPerWheel; ++k) {
        const int weight = ItemsRand[wheel * kSlotsPerWheel + k];
        // A slot of weight 0 is never drawn, not even by a value exactly on its bound.
        if (weight > 0 && a <= weight) return k;
        a -= weight;
    }
    return 0;
}

// Draws the result before the highlight moves, so the animation only has to arrive at target. The
// index goes back to 0 but the sprite is not moved; it stays where it is until the first step puts
// it on slot 1.
void GameLotteryLayer::initData(int w) {
    Wheel& wheel = m_wheels[w == 1 ? 1 : 0];
    wheel.stepTimer = 0;
    wheel.stepInterval = kFirstStepInterval;
    wheel.direction = -1;
    wheel.highlightIndex = 0;
    wheel.slowing = false;
    wheel.target = randIndex(w);
}

void GameLotteryLayer::startSpin(int w) {
    Wheel& wheel = m_wheels[w == 1 ? 1 : 0];
    // The menu is off while spinning, but a call from elsewhere must not restart the draw.
    if (wheel.state == WheelState::Spinning) return;
    if (wheel.state == WheelState::Blinking) {
        // A new spin cuts the blink short; its end would otherwise reset this spin midway.
        wheel.highlight->stopAllActions();
        wheel.highlight->setVisible(true);
    }
    wheel.menu->setEnabled(false);
    initData(w);
    wheel.state = WheelState::Spinning;
    schedule(w == 0 ? schedule_selector(GameLotteryLayer::update0)
                    : schedule_selector(GameLotteryLayer::update1),
             0);
}

void GameLotteryLayer::stepWheel(int w, float dt) {
    Wheel& wheel = m_wheels[w];
    wheel.stepTimer += dt;
    if (wheel.stepTimer >= wheel.stepInterval) {
        wheel.stepTimer -= wheel.stepInterval;
        wheel.stepInterval += wheel.direction < 0 ? -kStepChange : kStepChange;
        wheel.highlightIndex = (wheel.highlightIndex + 1) % kSlotsPerWheel;
        wheel.highlight->setPosition(ItemsPosition[w * kSlotsPerWheel + wheel.highlightIndex]);
    }
    if (wheel.stepInterval <= 0) {
        wheel.direction = 1;
        wheel.slowing = true;
    }
    // The slowing flag matters because the interval is above kStopInterval in the first steps too;
    // without it the highlight could stop on its first pass.
    if (wheel.highlightIndex == wheel.target && wheel.stepInterval > kStopInterval &&
        wheel.slowing) {
        unschedule(w == 0 ? schedule_selector(GameLotteryLayer::update0)
                          : schedule_selector(GameLotteryLayer::update1));
        wheel.slots[wheel.target]->reward();
        wheel.lastSlot = wheel.target;
        // The button works again during the blink; startSpin deals with a press that comes before
        // flashFinish.
        wheel.menu->setEnabled(true);
        wheel.state = WheelState::Blinking;
        wheel.highlight->runAction(Sequence::create(
            Blink::create(kBlinkTime, kBlinks),
            CallFunc::create(this, w == 0 ? callfunc_selector(GameLotteryLayer::flashFinish0)
                                          : callfunc_selector(GameLotteryLayer::flashFinish1))));
    }
}

// Shows the highlight whatever phase the blink ended in. The target that initData draws here is
// replaced by a fresh draw when startSpin begins the next spin.
void GameLotteryLayer::flashFinish(int w) {
    m_wheels[w].highlight->setVisible(true);
    if (m_wheels[w].state == WheelState::Blinking) m_wheels[w].state = WheelState::Idle;
    initData(w);
}

void GameLotteryLayer::writeDriverState(JsonWriter& json) const {
    // Indexed by the enum's value, so the order must match WheelState.
    static const char* const kStates[] = {"idle", "spinning", "blinking"};
    json.key("wheels").beginArray();
    for (const Wheel& wheel : m_wheels) {
        json.beginObject();
        json.key("state").value(kStates[static_cast<int>(wheel.state)]);
        json.key("highlightIndex").value(wheel.highlightIndex);
        json.key("lastSlot").value(wheel.lastSlot);
        json.endObject();
    }
    json.endArray();
}

/*
 * Builds the count-down and the time-out banner as action sequences that are scheduled in one go,
 * with no timer or update method here. The pictures animate as children, while the count-down
 * sounds run as separate actions on the layer itself. Both sequences lead to a final callback that
 * tells the delegate, if one is set.
 */
#include "GamePlayCountDownLayer.h"

#include "GameDarkSheet.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

Vec2 windowCentre() {
    const Size window = Director::getInstance()->getWinSize();
    return Vec2(window.width * 0.5f, window.height * 0.5f);
}

}  // namespace

GamePlayCountDownLayer* GamePlayCountDownLayer::layer() {
    return createAutoreleased<GamePlayCountDownLayer>();
}

// Step i starts i seconds after the call and its picture lasts 0.2 + 0.8 = 1 s, so one leaves as
// the next appears: "2" (i = 1) shows from 1 s to 2 s and "start" (i = 3) from 3 s to 4 s.
void GamePlayCountDownLayer::startCountDownAnimated() {
    struct Step {
        const char* image;
        void (GamePlayCountDownLayer::*sound)();
    };
    const Step steps[] = {
        {"effect_countdown_3.png", &GamePlayCountDownLayer::startCountDownSoundEffect3},
        {"effect_countdown_2.png", &GamePlayCountDownLayer::startCountDownSoundEffect2},
        {"effect_countdown_1.png", &GamePlayCountDownLayer::startCountDownSoundEffect1},
        {"effect_countdown_start.png", &GamePlayCountDownLayer::startCountDownSoundEffectStart},
    };
    const int last = 3;
    for (int i = 0; i <= last; ++i) {
        const float start = static_cast<float>(i);
        Sprite* sprite = gameSprite(steps[i].image);
        sprite->setPosition(windowCentre());
        // All four pictures are added at once, so each stays transparent until the zero-length
        // fade at its own start.
        sprite->setOpacity(0);
        addChild(sprite);
        // The "start" picture goes first, then the round may begin.
        CallFuncN* end = i == last ? CallFuncN::create([this](Node* node) {
            animatedEnd(node);
            countDownEnd();
        })
                                   : CallFuncN::create([this](Node* node) { animatedEnd(node); });
        sprite->runAction(Sequence::create(DelayTime::create(start), FadeIn::create(0),
                                           ScaleTo::create(0, 10), ScaleTo::create(0.2f, 1),
                                           DelayTime::create(0.8f), end));
        // The member pointer is copied because the callback runs after the local table is gone.
        // The extra 0.2 s places the sound at the moment the picture has shrunk from ten times to
        // its full size.
        auto sound = steps[i].sound;
        runAction(Sequence::create(DelayTime::create(start + 0.2f),
                                   CallFunc::create([this, sound] { (this->*sound)(); })));
    }
}

void GamePlayCountDownLayer::startTimeOutAnimated() {
    const Vec2 centre = windowCentre();
    Sprite* banner = gameSprite("effect_timeout.png");
    banner->setPosition(centre);
    addChild(banner);
    // Unlike the count-down pictures, the banner has no removal step in its sequence, so it is
    // still a child when timeOutEnd runs.
    banner->runAction(Sequence::create(MoveTo::create(0.5f, centre + Vec2(0, 30)),
                                       DelayTime::create(0.5f),
                                       CallFunc::create([this] { timeOutEnd(); })));

    // A clear window-sized sheet that takes the touches while the banner shows.
    Sprite* clear = makeDarkSheet(Director::getInstance()->getWinSize(), 0);
    MenuItemSprite* shield = MenuItemSprite::create(clear, copyDarkSheet(clear));
    shield->setPosition(0, 0);
    addChild(Menu::create(shield));
}

void GamePlayCountDownLayer::countDownEnd() {
    if (m_delegate) m_delegate->onStart();
}

void GamePlayCountDownLayer::timeOutEnd() {
    if (m_delegate) m_delegate->onTimeOut();
}

void GamePlayCountDownLayer::animatedEnd(Node* node) {
    node->stopAllActions();
    node->removeFromParent(true);
}

void GamePlayCountDownLayer::startCountDownSoundEffect3() {
    GameSound::playEffect("play_start_count_3.mp3");
}

void GamePlayCountDownLayer::startCountDownSoundEffect2() {
    GameSound::playEffect("play_start_count_2.mp3");
}

void GamePlayCountDownLayer::startCountDownSoundEffect1() {
    GameSound::playEffect("play_start_count_1.mp3");
}

void GamePlayCountDownLayer::startCountDownSoundEffectStart() {
    GameSound::playEffect("play_start_count_start.mp3");
}

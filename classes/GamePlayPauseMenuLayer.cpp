/*
 * Builds the menu once in init and afterwards only fades it in and out. Resume reaches the
 * delegate at the end of the fade-out, through a callback queued on the button menu, while restart
 * and home reach it straight from the tap, without closing the menu. The mask, panel, backdrop and
 * button menu are faded separately, and m_hiding marks the time the fade-out takes.
 */
#include "GamePlayPauseMenuLayer.h"

#include "GameDarkSheet.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

constexpr float kFade = 0.3f;

// Drops the node's running actions first, so that two fades never fight over its opacity. On
// m_buttonMenu this also discards a pending hideAnimatedEnd: a show during the fade-out cancels
// that resume.
void fade(Node* node, FiniteTimeAction* action) {
    node->stopAllActions();
    node->runAction(action);
}

}  // namespace

GamePlayPauseMenuLayer* GamePlayPauseMenuLayer::layer() {
    return createAutoreleased<GamePlayPauseMenuLayer>();
}

bool GamePlayPauseMenuLayer::init() {
    if (!Layer::init()) return false;
    const Size window = Director::getInstance()->getWinSize();

    // Two window-sized sprites of one sheet, so the mask swallows touches even without GL.
    Sprite* normal = makeDarkSheet(window);
    m_mask = MenuItemSprite::create(normal, copyDarkSheet(normal), this,
                                    menu_selector(GamePlayPauseMenuLayer::maskTouchDown));
    m_mask->setPosition(0, 0);
    // Added before the panel's buttons, which are then asked first; it takes the rest.
    Menu* maskMenu = Menu::create(m_mask);
    maskMenu->setCatchesEveryTouch(true);
    addChild(maskMenu);

    // A sprite without an image, used as a 640 x 1136 area centred in the window; its children are
    // placed from its lower left corner. In a 768 x 1024 window that corner lies at (384 - 320,
    // 512 - 568) = (64, -56).
    m_panel = Sprite::create();
    m_panel->setContentSize(Size(640, 1136));
    m_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_panel->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(m_panel);

    m_back = gameSprite("play_ui_pause_back_2.png");
    m_back->setAnchorPoint(Vec2(0, 0));
    m_back->setPosition(0, 0);
    m_panel->addChild(m_back, 0);

    m_resume = gameButton("playui_resume_normal.png", "playui_resume_down.png", this,
                          menu_selector(GamePlayPauseMenuLayer::resumeButtonDown), Vec2(210, 912));
    m_restart =
        gameButton("playui_restart_normal.png", "playui_restart_down.png", this,
                   menu_selector(GamePlayPauseMenuLayer::restartButtonDown), Vec2(154, 760));
    m_home =
        gameButton("playui_home_normal.png", "playui_home_down.png", this,
                   menu_selector(GamePlayPauseMenuLayer::backToTitleButtonDown), Vec2(241, 600));
    m_buttonMenu = Menu::create(m_resume, m_restart, m_home);
    m_buttonMenu->setContentSize(Size(640, 1136));
    m_buttonMenu->setAnchorPoint(Vec2(0, 0));
    m_buttonMenu->setPosition(0, 0);
    m_panel->addChild(m_buttonMenu, 1);
    return true;
}

void GamePlayPauseMenuLayer::show(float duration) {
    m_hiding = false;
    // Undoes the setEnabled(false) of hideAnimated; without it the menu would open a second time
    // with dead buttons.
    m_buttonMenu->setEnabled(true);
    setVisible(true);
    for (Node* node : {static_cast<Node*>(m_panel), static_cast<Node*>(m_back),
                       static_cast<Node*>(m_buttonMenu), static_cast<Node*>(m_mask)}) {
        node->setOpacity(0);
        fade(node, FadeIn::create(duration));
    }
}

void GamePlayPauseMenuLayer::showAnimated() { show(kFade); }

void GamePlayPauseMenuLayer::showWithOutAnimated() { show(0); }

void GamePlayPauseMenuLayer::hideAnimated() {
    // One resume per opening: a second tap while the menu fades would resume twice.
    m_hiding = true;
    m_buttonMenu->setEnabled(false);
    fade(m_panel, FadeOut::create(kFade));
    fade(m_back, FadeOut::create(kFade));
    fade(m_mask, FadeOut::create(kFade));
    // Only this one of the four fades carries the callback, so hideAnimatedEnd runs once per
    // closing.
    fade(m_buttonMenu,
         Sequence::create(FadeOut::create(kFade), CallFunc::create([this] { hideAnimatedEnd(); })));
}

void GamePlayPauseMenuLayer::hideAnimatedEnd() {
    // The flag and the visibility are settled before the delegate is called, so an onResume that
    // opened the menu again would not be undone here.
    m_hiding = false;
    setVisible(false);
    if (m_delegate) m_delegate->onResume();
}

void GamePlayPauseMenuLayer::resumeButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    hideAnimated();
}

void GamePlayPauseMenuLayer::restartButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    if (m_delegate) m_delegate->onRestart();
}

void GamePlayPauseMenuLayer::backToTitleButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    if (m_delegate) m_delegate->onBackToTitle();
}

void GamePlayPauseMenuLayer::maskTouchDown(Object*) {}

void GamePlayPauseMenuLayer::writeDriverState(JsonWriter& json) const {
    // Both are true during the fade-out, and both are false once it has ended.
    json.key("visible").value(isVisible());
    json.key("hiding").value(m_hiding);
}

/*
 * Asks whether the player wants to leave, over whatever scene is running. The scene's child tag is
 * the only record of an open question, so showing and finding it both go through that tag and no
 * pointer can go stale. Leaving is only announced by a notification; staying plays the closing
 * animation and then removes the layer.
 */
#include "GameQuitLayer.h"

#include "Common/UIModal.h"
#include "GameAlbumParts.h"
#include "GameHostBridge.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

// Above every screen's own popups.
constexpr int kZOrder = 10000;

}  // namespace

GameQuitLayer* GameQuitLayer::layer() { return createAutoreleased<GameQuitLayer>(); }

bool GameQuitLayer::init() {
    if (!Layer::init()) return false;
    // Added first, so it lies beneath the board.
    addChild(UIModal::create(true));
    // The board is drawn at the window's size, so its children stand at design points.
    m_board = Sprite::create("game_quit_back.png");
    if (!m_board) return false;
    const Size window = Director::getInstance()->getWinSize();
    m_board->setPosition(window.width / 2, window.height / 2);
    addChild(m_board);
    m_quit = gameButton("game_quit_quit_normal.png", "game_quit_quit_down.png", this,
                        menu_selector(GameQuitLayer::quitButtonDown), Vec2(200, 485));
    m_stay = gameButton("game_quit_stay_normal.png", "game_quit_stay_down.png", this,
                        menu_selector(GameQuitLayer::stayButtonDown), Vec2(430, 485));
    Menu* menu = Menu::create(m_quit, m_stay);
    // With the menu at the board's origin, the button positions are plain board coordinates.
    menu->setPosition(0, 0);
    m_board->addChild(menu);
    GameAlbumParts::popIn(m_board);
    return true;
}

GameQuitLayer* GameQuitLayer::openInRunningScene() {
    Scene* running = Director::getInstance()->getRunningScene();
    // The cast turns away a node of another type that happens to carry the same tag.
    return running ? dynamic_cast<GameQuitLayer*>(running->getChildByTag(kTag)) : nullptr;
}

GameQuitLayer* GameQuitLayer::showOverRunningScene() {
    if (GameQuitLayer* open = openInRunningScene()) return open;
    Scene* running = Director::getInstance()->getRunningScene();
    // No running scene and a failed init end in the same error branch, so callers must expect
    // nullptr.
    GameQuitLayer* question = running ? layer() : nullptr;
    if (!question) {
        ENGINE_LOG_ERROR("GameQuitLayer: the quit question cannot be shown");
        return nullptr;
    }
    running->addChild(question, kZOrder, kTag);
    return question;
}

void GameQuitLayer::quitButtonDown(Object*) {
    // The buttons can still be tapped while the board shrinks; a late tap must not quit after the
    // player chose to stay.
    if (m_closing) return;
    GameSound::playEffect("button_effect.mp3");
    // The question stays open and the flag unset, so another tap posts again.
    NotificationCenter::getInstance()->postNotification(kGameQuitNotification);
}

void GameQuitLayer::stayButtonDown(Object*) {
    if (m_closing) return;
    // Set before the animation starts, so a second tap or Back cannot start another pop-out and
    // removal.
    m_closing = true;
    GameSound::playEffect("close_pause_button_effect.mp3");
    // Out of the way at once, so a new question can open while this one shrinks away.
    setTag(-1);
    m_board->runAction(GameAlbumParts::popOut(CallFunc::create([this] { removeFromParent(); })));
}

void GameQuitLayer::writeDriverState(JsonWriter& json) const {
    json.key("closing").value(m_closing);
}

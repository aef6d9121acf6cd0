/*
 * Shows one picture as a menu item and lets a single tap decide between closing and starting a
 * round. The page counter doubles as the answered mark: 0 until the tap, 1 afterwards. The
 * picture's texture is loaded on entering and dropped from the cache on leaving.
 */
#include "GameHelpLayer.h"

#include <cstdio>
#include <string>

#include "Common/UIModal.h"
#include "GameSceneFlow.h"
#include "engine/automation/JsonWriter.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

std::string pageImage(int page) {
    // The longest int has 11 characters, so the name needs at most 10 + 11 + 4 + 1 = 26 of the 32
    // bytes.
    char name[32];
    std::snprintf(name, sizeof name, "game_help_%d.jpg", page);
    return name;
}

}  // namespace

GameHelpLayer* GameHelpLayer::create() { return createAutoreleased<GameHelpLayer>(); }

bool GameHelpLayer::init() {
    if (!Layer::init()) return false;
    addChild(UIModal::create(false));
    m_pageItem = MenuItemImage::create(pageImage(0), pageImage(0), this,
                                       menu_selector(GameHelpLayer::menuNext));
    if (!m_pageItem) return false;
    m_pageItem->setPosition(320, 568);
    Menu* menu = Menu::create(m_pageItem);
    menu->setPosition(0, 0);
    addChild(menu);
    if (Sprite* title = Sprite::create("home_title.png")) {
        title->setPosition(160, 1000);
        title->setScale(0.6f);
        addChild(title);
    }
    // Written only once the page item exists, so a page that fails to build does not count as
    // seen.
    UserDefault& store = UserDefault::getInstance();
    store.setBoolForKey("game_first", true);
    store.flush();
    return true;
}

void GameHelpLayer::onEnter() {
    Layer::onEnter();
    m_loadedImage = pageImage(m_page);
    TextureCache::getInstance()->addImage(m_loadedImage);
}

void GameHelpLayer::onExit() {
    // The counter has moved on when the page was tapped: drop the picture entry loaded.
    if (!m_loadedImage.empty()) TextureCache::getInstance()->removeTextureForKey(m_loadedImage);
    m_loadedImage.clear();
    Layer::onExit();
}

void GameHelpLayer::menuNext(Object*) {
    // The first tap moves the counter from 0 to 1; a later one returns here, so a round cannot be
    // requested twice.
    if (m_page > 0) return;
    ++m_page;
    m_pageItem->setEnabled(false);
    if (m_playAfterwards && GameSceneFlow::goPlay()) return;
    // Closing also covers a play scene that could not be made: the player is not left stuck.
    removeFromParent();
}

void GameHelpLayer::writeDriverState(JsonWriter& json) const {
    json.key("page").value(m_page);
    json.key("playAfterwards").value(m_playAfterwards);
}

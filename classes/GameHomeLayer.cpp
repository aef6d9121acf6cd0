/*
 * Builds the home screen and routes its buttons to rounds, tutorials, popups and the sound switch.
 * Building first brings the item record up to date, then lays out the menu, then decides which
 * popup greets the player: the first-visit gift, or else the login reward, which otherwise follows
 * the gift's answer. Buttons that leave the screen disable the menu first and enable it again if
 * the next screen cannot be made. The album instead suspends the whole layer until its close
 * callback arrives.
 */
#include "GameHomeLayer.h"

#include <string>

#include "GameBox.h"
#include "GameGlobalData.h"
#include "GameHelpLayer.h"
#include "GameHostBridge.h"
#include "GameLoginLayer.h"
#include "GamePulse.h"
#include "GameQuitLayer.h"
#include "GameSceneFlow.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// Popups lie above pages, so the gift or the login reward covers a help page or lottery wheel
// opened at 10.
constexpr int kPopupZOrder = 100;
constexpr int kPageZOrder = 10;
const char* const kOrdinaryItems[] = {"1001", "1002", "1003", "1004", "1005"};

// An item image by image; null (logged by the engine) when an image is missing.
MenuItemImage* button(const char* normal, const char* pressed, Object* target, MenuHandler handler,
                      Vec2 position) {
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
    // A null item is passed on to the caller; init gives up only when the start button is the
    // missing one.
    if (item) item->setPosition(position);
    return item;
}

}  // namespace

GameHomeLayer* GameHomeLayer::layer() { return createAutoreleased<GameHomeLayer>(); }

std::vector<std::string> GameHomeLayer::firstFrameImages() {
    // The art pipeline packs the buttons, the title and the first-visit gift with its OK and
    // close buttons on the title's page, so the background and that page are all there is.
    return {"home_back_1.jpg", "home_title.png"};
}

bool GameHomeLayer::init() {
    if (!Layer::init()) return false;
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    for (const char* id : kOrdinaryItems) {
        // Unlocking sets level 1: only a locked item is unlocked, so raised levels survive.
        if (!record->isItemUnlock(id)) record->unlockItem(id);
    }
    // Item 2001 is unlocked like the others but is not in kOrdinaryItems, so the upgrade loop
    // below leaves its level alone.
    if (!record->isItemUnlock("2001")) record->unlockItem("2001");
    // Must follow the unlocking: unlocking sets level 1 and would undo an upgrade made before it.
    for (const char* id : kOrdinaryItems) record->upgradeItem(id, 5);

    Size win = Director::getInstance()->getWinSize();
    if (Sprite* background = Sprite::create("home_back_1.jpg")) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
    MenuItemImage* start = button("home_start_btn_normal.png", "home_start_btn_down.png", this,
                                  menu_selector(GameHomeLayer::startButtonDown), Vec2(320, 260));
    MenuItemImage* help = button("home_help_btn_normal.png", "home_help_btn_down.png", this,
                                 menu_selector(GameHomeLayer::helpButtonDown), Vec2(320, 120));
    MenuItemImage* lottery = button("home_lottery_btn_0.png", "home_lottery_btn_1.png", this,
                                    menu_selector(GameHomeLayer::lotteryButtonDown), Vec2(60, 80));
    if (lottery) {
        lottery->setScale(0.8f);
        runButtonPulse(lottery);
    }
    // The tutorials, from the basic one, above the wheel; it returns here when it ends.
    MenuItemImage* teaching =
        button("home_teaching_btn_normal.png", "home_teaching_btn_down.png", this,
               menu_selector(GameHomeLayer::teachingButtonDown), Vec2(65, 185));
    if (teaching) teaching->setScale(0.8f);
    MenuItemImage* album = button("home_album_btn_0.png", "home_album_btn_1.png", this,
                                  menu_selector(GameHomeLayer::albumButtonDown), Vec2(575, 185));
    if (album) album->setScale(0.8f);
    // Both looks of an item use the same picture, because the visible change comes from the toggle
    // swapping the two items.
    MenuItemImage* musicOn = MenuItemImage::create("home_music_btn_0.png", "home_music_btn_0.png");
    MenuItemImage* musicOff = MenuItemImage::create("home_music_btn_1.png", "home_music_btn_1.png");
    if (musicOn && musicOff) {
        // The order fixes the meaning of the index: 0 shows musicOn and 1 shows musicOff, which
        // musicButtonDown relies on. If either picture is missing the toggle stays null.
        m_musicToggle = MenuItemToggle::create({musicOn, musicOff}, this,
                                               menu_selector(GameHomeLayer::musicButtonDown));
        m_musicToggle->setPosition(580, 50);
    }
    if (!start) {
        ENGINE_LOG_ERROR("GameHomeLayer: no start button: the home screen cannot be used");
        return false;
    }
    if (Sprite* title = Sprite::create("home_title.png")) {
        title->setPosition(win.width / 2, 920);
        addChild(title);
    }
    // Only start is known to exist here; the other five pointers are null when their art could not
    // be loaded.
    m_mainMenu = Menu::create(start, help, lottery, teaching, album, m_musicToggle);
    // With the window's size, a corner anchor and position (0, 0), the item positions above are
    // plain window coordinates.
    m_mainMenu->setContentSize(win);
    m_mainMenu->setAnchorPoint(Vec2(0, 0));
    m_mainMenu->setPosition(0, 0);
    addChild(m_mainMenu);

    // Only freeBoxOk sets this flag, so a gift that was closed is offered again whenever a home
    // layer is built.
    if (!UserDefault::getInstance().getBoolForKey("Free_Box", false)) {
        if (GameBox* gift = GameBox::create(BoxTypeFirstVisit, false)) {
            gift->setOKCallBack(this, menu_selector(GameHomeLayer::freeBoxOk));
            gift->setCancelCallBack(this, menu_selector(GameHomeLayer::freeBoxCancel));
            addChild(gift, kPopupZOrder);
            // Set only when the popup was really made; with its art missing, the login reward is
            // tried at once below.
            m_freeBoxShown = true;
        }
    }
    // The login reward waits for the first-visit gift to be answered.
    if (!m_freeBoxShown) openLoginRewardIfDue();
    NotificationCenter::getInstance()->addObserver(
        this, notification_selector(GameHomeLayer::hostAsksToQuit), kGameAskToQuitNotification,
        nullptr);
    return true;
}

GameHomeLayer::~GameHomeLayer() {
    // Pairs with the registration at the end of init, so the notification no longer reaches a
    // layer that is gone.
    NotificationCenter::getInstance()->removeObserver(this, kGameAskToQuitNotification);
}

void GameHomeLayer::hostAsksToQuit(Object*) { GameQuitLayer::showOverRunningScene(); }

void GameHomeLayer::onEnterTransitionDidFinish() {
    // The music waits for the end of the transition into this screen, and starts only if the
    // player's record has music on.
    Layer::onEnterTransitionDidFinish();
    if (UserDataManager::sharedUserDataManager()->isPlayMusic())
        GameSound::playBackgroundMusic("homeBack.mp3");
}

void GameHomeLayer::openLoginRewardIfDue() {
    // Passes for value 1 only: at 0 no round has been started in this process, at 2 the reward has
    // already been opened.
    if (GameGlobalData::s_LoginTime != GameGlobalData::kLoginTimeRewardDue) return;
    GameLoginLayer* login = GameLoginLayer::layer();
    if (!login) return;
    addChild(login, kPopupZOrder);
    // Moved on only after the popup was added, so a reward that could not be made stays due for
    // the next home screen.
    GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeRewardOpened;
}

void GameHomeLayer::startButtonDown(Object*) {
    // Disabled before anything is opened, so a second tap cannot start a second round; both
    // failure paths below enable it again.
    m_mainMenu->setEnabled(false);
    GameSound::playEffect("button_effect.mp3");
    bool musicOn = UserDataManager::sharedUserDataManager()->isPlayMusic();
    // GameHelpLayer sets this flag when it is built, so a new player gets the help page first and
    // later presses go straight to a round.
    if (UserDefault::getInstance().getBoolForKey("game_first", false)) {
        if (!GameSceneFlow::goPlay()) {
            // No round could be made: the screen is not being left, so keep it usable.
            m_mainMenu->setEnabled(true);
            return;
        }
    } else if (GameHelpLayer* help = GameHelpLayer::create()) {
        help->setPlayAfterwards(true);
        addChild(help, kPageZOrder);
    } else {
        m_mainMenu->setEnabled(true);
        return;
    }
    // Reached only when a round or the help page before it is on its way; the failure paths return
    // earlier and leave the home music playing.
    if (musicOn) GameSound::stopBackgroundMusic();
}

void GameHomeLayer::helpButtonDown(Object*) {
    // Without the play-afterwards flag a tap just closes the page. Building it still marks the
    // help as seen, so the start button then skips it.
    if (GameHelpLayer* help = GameHelpLayer::create()) addChild(help, kPageZOrder);
}

void GameHomeLayer::teachingButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    m_mainMenu->setEnabled(false);
    // Without the flag the tutorial's exit and its end both lead back home.
    if (!GameSceneFlow::goTeaching(GameSceneFlow::Teaching::Basic, false)) {
        m_mainMenu->setEnabled(true);
    }
}

void GameHomeLayer::lotteryButtonDown(Object*) { GameSceneFlow::openLotteryIn(this, kPageZOrder); }

void GameHomeLayer::albumButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    GameAlbumLayer* album = GameAlbumLayer::albumLayer();
    // A press while the album is already open must not suspend the layer a second time, since one
    // close resumes it only once.
    if (!album || m_suspended) return;
    // The layer's own exit step: its menu and popups stop taking touches, its actions pause.
    m_suspended = true;
    // Called directly, without removing the layer from its parent: it stays in the tree behind the
    // album, and onCloseAlbumLayer makes the matching onEnter call.
    onExit();
    m_album.open(album, this);
    album->show();
}

void GameHomeLayer::onCloseAlbumLayer(GameAlbumLayer*) {
    m_album.close();
    // Without a suspension to undo, a repeated close stops here and onEnter is not run twice.
    if (!m_suspended) return;
    m_suspended = false;
    // Back only while the scene still runs (it may be on its way out).
    if (getParent() && getParent()->isRunning()) onEnter();
    GameSound::playBackgroundMusic("homeBack.mp3");
}

void GameHomeLayer::musicButtonDown(Object* toggle) {
    auto* item = dynamic_cast<MenuItemToggle*>(toggle);
    // Index 1 is the musicOff item from init. A sender that is not a toggle casts to null and
    // takes the resume branch.
    if (item && item->getSelectedIndex() == 1) {
        GameSound::pauseBackgroundMusic();
        GameSound::pauseAllEffects();
    } else {
        GameSound::resumeBackgroundMusic();
        GameSound::resumeAllEffects();
    }
}

void GameHomeLayer::freeBoxOk(Object*) {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    // The popup answers one press only, so the items are added once; the flag is then flushed to
    // keep later home screens from offering the gift again.
    record->addItem("1005", 2);
    record->addItem("2001", 2);
    UserDefault& store = UserDefault::getInstance();
    store.setBoolForKey("Free_Box", true);
    store.flush();
    m_freeBoxShown = false;
    openLoginRewardIfDue();
}

void GameHomeLayer::freeBoxCancel(Object*) {
    // Free_Box is left untouched, which keeps the gift due; only the wait for the login reward
    // ends.
    m_freeBoxShown = false;
    openLoginRewardIfDue();
}

void GameHomeLayer::writeDriverState(JsonWriter& json) const {
    json.key("menuEnabled").value(m_mainMenu->isEnabled());
    // A missing toggle reports 0, the same value as the musicOn state.
    json.key("musicState").value(m_musicToggle ? m_musicToggle->getSelectedIndex() : 0u);
    json.key("freeBoxShown").value(m_freeBoxShown);
    json.key("loginTime").value(GameGlobalData::s_LoginTime);
    json.key("suspended").value(m_suspended);
}

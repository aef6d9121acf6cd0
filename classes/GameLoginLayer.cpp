/*
 * Shows a login gift popup whose place in a repeating cycle is kept in the user defaults. init
 * reads and checks the step, draws marks for the steps before it and builds the OK and close
 * buttons, either of which removes the popup. Only OK pays out and moves the stored step on, so
 * closing leaves the same gift waiting. Both buttons share m_answered, which lets the first answer
 * through and ignores later ones.
 */
#include "GameLoginLayer.h"

#include "Common/UIModal.h"
#include "GamePulse.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

const char* const kCountKey = "login_get_count";

struct Gift {
    std::uint32_t addTimeItems;  // of "2001"
    std::uint32_t windmills;     // of "1005"
};

// Indexed by m_step: step 0 gives three of item 2001, step 1 three of item 1005, and the last step
// eight of each.
constexpr Gift kGifts[GameLoginLayer::kStepCount] = {{3, 0},  {0, 3},  {5, 0}, {0, 5},
                                                     {10, 0}, {0, 10}, {8, 8}};

// Six places are enough for seven steps: marks stand only for steps already collected, and m_step
// is at most 6, so the highest index used is 5.
const Vec2 kMarkPositions[] = {{175, 586}, {300, 586}, {420, 586},
                               {540, 586}, {175, 425}, {300, 425}};

}  // namespace

GameLoginLayer* GameLoginLayer::layer() { return createAutoreleased<GameLoginLayer>(); }

bool GameLoginLayer::init() {
    if (!Layer::init()) return false;
    // A store without the key starts at step 0.
    m_step = UserDefault::getInstance().getIntegerForKey(kCountKey, 0);
    if (m_step < 0 || m_step >= kStepCount) {
        // A count the cycle does not have (a damaged or hand-edited store) starts the cycle.
        ENGINE_LOG_ERROR("GameLoginLayer: \"%s\" is %d, outside 0 … 6: the cycle starts again",
                         kCountKey, m_step);
        m_step = 0;
    }

    addChild(UIModal::create(true));
    m_content = Layer::create();
    addChild(m_content);
    Sprite* background = Sprite::create("game_login_bg.png");
    if (!background) return false;
    background->setPosition(320, 568);
    m_content->addChild(background);
    for (int i = 0; i < m_step; ++i) {
        Sprite* mark = Sprite::create("game_login_success_flag.png");
        if (!mark) break;
        mark->setPosition(kMarkPositions[i]);
        m_content->addChild(mark, 1);
        ++m_markCount;
    }
    MenuItemImage* ok = MenuItemImage::create("game_box_ok_btn_0.png", "game_box_ok_btn_1.png",
                                              this, menu_selector(GameLoginLayer::menuItemOk));
    MenuItemImage* close =
        MenuItemImage::create("albumCloseButton.png", "albumCloseButton.png", this,
                              menu_selector(GameLoginLayer::menuItemCancel));
    if (!ok || !close) return false;
    ok->setPosition(320, 300);
    runButtonPulse(ok);
    close->setPosition(590, 740);
    close->setScale(1.5f);
    Menu* menu = Menu::create(ok, close);
    menu->setPosition(0, 0);
    m_content->addChild(menu, 2);

    // Only the content grows from nothing; the modal layer is its sibling and keeps its full size
    // meanwhile.
    m_content->setScale(0);
    m_content->runAction(EaseOut::create(ScaleTo::create(0.3f, 1), 1));
    return true;
}

void GameLoginLayer::menuItemOk(Object*) {
    if (m_answered) return;
    m_answered = true;
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const Gift& gift = kGifts[m_step];
    if (gift.addTimeItems > 0) record->addItem("2001", gift.addTimeItems);
    if (gift.windmills > 0) record->addItem("1005", gift.windmills);
    UserDefault& store = UserDefault::getInstance();
    // Wraps the cycle: granting step 5 stores 6, and granting step 6 stores 0 again.
    store.setIntegerForKey(kCountKey, (m_step + 1) % kStepCount);
    store.flush();
    removeFromParent();
}

void GameLoginLayer::menuItemCancel(Object*) {
    if (m_answered) return;
    m_answered = true;
    removeFromParent();
}

void GameLoginLayer::writeDriverState(JsonWriter& json) const {
    json.key("step").value(m_step);
    json.key("marks").value(m_markCount);
}

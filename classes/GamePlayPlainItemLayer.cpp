/*
 * Shows two item buttons, each with a badge for the number the player holds, and passes a tap on
 * to the delegate if at least one is held. Button k stands for row kFirstItemIndex + k of the item
 * table, and that sum is also the index the delegate receives. The held counts are not stored
 * here: refreshItemsCount reads them from UserDataManager at init, on useItem and on every
 * kItemCountDidChange notification.
 */
#include "GamePlayPlainItemLayer.h"

#include <string>

#include "GamePulse.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "ItemTypeData.h"
#include "ItemTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

const char* const kButtonImages[GamePlayPlainItemLayer::kButtonCount] = {
    "item_adddiamond_detail.png", "item_addtime_detail.png"};

ItemTypeData* itemAt(int index) {
    return ItemTypeManager::sharedItemTypeManager()->itemTypeDataAtIndex(
        static_cast<unsigned>(index));
}

// A missing row counts as none held, so callers can pass the result of itemAt unchecked.
std::uint32_t heldCount(ItemTypeData* item) {
    return item ? UserDataManager::sharedUserDataManager()->itemCount(item->getItemTypeID()) : 0;
}

}  // namespace

GamePlayPlainItemLayer* GamePlayPlainItemLayer::layer() {
    return createAutoreleased<GamePlayPlainItemLayer>();
}

bool GamePlayPlainItemLayer::init() {
    if (!Layer::init()) return false;
    m_delegate = nullptr;
    std::uint32_t held =
        UserDataManager::sharedUserDataManager()->itemCount(GamePlayPlainItemLayer::kAddTimeItemID);
    // The smaller of the held count and the cap. refreshItemsCount leaves it alone, so add-time
    // items gained later do not raise it.
    m_addTimeUsefulCount = held > kMaxAddTimeUsefulCount ? kMaxAddTimeUsefulCount : held;

    m_menu = Menu::create();
    m_menu->setPosition(0, 0);
    m_menu->setAnchorPoint(Vec2(0, 0));
    addChild(m_menu);

    for (int k = 0; k < kButtonCount; ++k) {
        // A missing row is only logged: its button is still built, shows 0, and a tap on it never
        // reaches the delegate.
        if (!itemAt(kFirstItemIndex + k)) {
            ENGINE_LOG_ERROR("item bar: the item table has no row at index %d",
                             kFirstItemIndex + k);
        }
        MenuItemSprite* button = gameButton(kButtonImages[k], kButtonImages[k], this,
                                            menu_selector(GamePlayPlainItemLayer::onUseItem),
                                            Vec2(400.0f * k + 120, 120));
        // The tag is the button's number from 0, not its table index; onUseItem adds
        // kFirstItemIndex to it.
        button->setTag(k);
        m_menu->addChild(button);
        runButtonPulse(button);
        m_buttons[k] = button;

        Sprite* badge = gameSprite("add_time_item_count_back.png");
        badge->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Follows the button's x with 40 more: 160 beside 120 for the first, 560 beside 520 for
        // the second.
        badge->setPosition(400.0f * k + 160, 90);
        addChild(badge);
        m_badges[k] = badge;

        LabelBMFont* label = LabelBMFont::create("0", "score.fnt", 0, TextAlignment::Center);
        if (label) {
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setScale(0.6f);
            Size size = badge->getContentSize();
            label->setPosition(size.width * 0.5f, size.height * 0.5f);
            badge->addChild(label);
        }
        m_labels[k] = label;
    }
    refreshItemsCount();
    // A gift or the refill changes the counts behind the round's back.
    NotificationCenter::getInstance()->addObserver(
        this, notification_selector(GamePlayPlainItemLayer::itemCountDidChange),
        UserDataManager::kItemCountDidChange, nullptr);
    return true;
}

GamePlayPlainItemLayer::~GamePlayPlainItemLayer() {
    // The center was given a plain `this` in init; left registered, the next count change would
    // call into a destroyed layer.
    NotificationCenter::getInstance()->removeObserver(this, UserDataManager::kItemCountDidChange);
}

void GamePlayPlainItemLayer::itemCountDidChange(Object*) { refreshItemsCount(); }

void GamePlayPlainItemLayer::refreshItemsCount() {
    for (int k = 0; k < kButtonCount; ++k) {
        std::uint32_t count = heldCount(itemAt(kFirstItemIndex + k));
        const char* back =
            count > 0 ? "add_time_item_count_back.png" : "add_time_item_count_back_disable.png";
        // If the frame cannot be made, the badge keeps its last background and the number is still
        // updated.
        if (SpriteFrame* frame = SpriteFrame::create(back, Rect(0, 0, 40, 40))) {
            m_badges[k]->setDisplayFrame(frame);
        }
        if (m_labels[k]) m_labels[k]->setString(std::to_string(count));
    }
}

void GamePlayPlainItemLayer::useItem(int) { refreshItemsCount(); }

void GamePlayPlainItemLayer::useAddTimeItem() {
    if (m_addTimeUsefulCount > 0) --m_addTimeUsefulCount;
}

void GamePlayPlainItemLayer::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    // The buttons answer to the menu's own switch, so it has to follow the layer's. m_menu is null
    // until init has passed Layer::init.
    if (m_menu) m_menu->setEnabled(enabled);
}

void GamePlayPlainItemLayer::onUseItem(Object* sender) {
    GameSound::playEffect(m_addTimeUsefulCount != 0 ? "add_time_item_effect.mp3"
                                                    : "button_disable_effect.mp3");
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int index = button->getTag() + kFirstItemIndex;
    ItemTypeData* item = itemAt(index);
    // A null item ends here too, since heldCount gives 0 for it; the getItemTypeID call below
    // relies on that.
    if (heldCount(item) == 0 || !m_delegate) return;
    if (item->getItemTypeID()->getString() == GamePlayPlainItemLayer::kAddTimeItemID) {
        m_delegate->onUseAddTimeItem(this, index);
    } else {
        m_delegate->onUseItem(index);
    }
}

void GamePlayPlainItemLayer::pauseSchedulerAndActions() {
    Layer::pauseSchedulerAndActions();
    // Pausing stops the pulse but not taps, so the buttons are switched off as well.
    setTouchEnabled(false);
}

void GamePlayPlainItemLayer::writeDriverState(JsonWriter& json) const {
    json.key("addTimeUsefulCount").value(static_cast<long long>(m_addTimeUsefulCount));
    for (int k = 0; k < kButtonCount; ++k) {
        // Taken from the labels, so this reports the numbers on screen; a button without a label
        // gives an empty string.
        json.key(k == 0 ? "count0" : "count1")
            .value(m_labels[k] ? m_labels[k]->getString() : std::string());
    }
    json.key("touchEnabled").value(m_menu->isEnabled());
}

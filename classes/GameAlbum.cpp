/*
 * Shows one album page: a tap target, a picture and a seal per card slot, plus a close button and
 * a button to exchange the whole set. init() builds the nodes from the album table and the player
 * record. The page handles touches on the cards itself and activates the item under the finger,
 * which opens a card view. Callbacks from the card and set views lead back to
 * refreshExchangeCardSetStatus(), which brings the seals and the set button up to date.
 */
#include "GameAlbum.h"

#include "AlbumTypeManager.h"
#include "CardTypeManager.h"
#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/automation/JsonWriter.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// The picture of a slot's card sits right under its tap target; the driver names it.
constexpr int kPictureTagBase = 2000;

// Gives nullptr for a null or unknown ID, so callers test the result; a page without an album
// still gets its buttons.
AlbumTypeData* albumOf(const String* albumTypeID) {
    return AlbumTypeManager::sharedAlbumTypeManager()->albumTypeDataByID(albumTypeID);
}

}  // namespace

GameAlbum* GameAlbum::album(String* albumTypeID, unsigned index) {
    return createAutoreleased<GameAlbum>(albumTypeID, index);
}

bool GameAlbum::init(String* albumTypeID, unsigned index) {
    if (!Sprite::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    m_albumTypeID = albumTypeID;
    m_albumIndex = index;

    // Pages alternate by index: 0 and 2 use the left background, 1 and 3 the right. A background
    // that fails to load is left out.
    if (Sprite* back =
            Sprite::create(index % 2 == 1 ? "albumBackRight.png" : "albumBackLeft.png")) {
        back->setPosition(win.width / 2, win.height / 2);
        addChild(back);
    }

    UserDataManager* record = UserDataManager::sharedUserDataManager();
    if (AlbumTypeData* album = albumOf(albumTypeID)) {
        for (unsigned i = 0; i < album->albumCardInfoCount(); ++i) {
            AlbumCardInfoData* slot = album->getAlbumCardInfoAtIndex(i);
            Rect touch = slot->getTouchRect();
            MenuItem* item = GameAlbumParts::clearItem(touch.size, this,
                                                       menu_selector(GameAlbum::albumSelected));
            item->setPosition(touch.origin);
            // The tag is the slot index, which albumSelected() uses to find the card again.
            item->setTag(static_cast<int>(i));
            m_cardItems.emplace_back(item);

            CardTypeData* card =
                CardTypeManager::sharedCardTypeManager()->cardTypeDataByID(slot->getCardTypeID());
            // A picture needs a card row, an image name and a collected card. This is decided
            // once, while the page is built; later refreshes change just the seals and the set
            // button.
            if (card && card->getAlbumImage() && !card->getAlbumImage()->getString().empty() &&
                record->isCardCollectedWithTypeID(slot->getCardTypeID())) {
                if (Sprite* picture = Sprite::create(card->getAlbumImage()->getString())) {
                    picture->setPosition(slot->getDisplayPostion());
                    addChild(picture, 0, kPictureTagBase + static_cast<int>(i));
                }
            }
            // Added straight to the page and not to a menu, because the page's own touch methods
            // select and activate it.
            addChild(item);
            if (Sprite* seal = Sprite::create("album_card_seal.png")) {
                seal->setPosition(slot->getSealPostion());
                // Order 100 puts the seal above the picture at 0 and the menus at 10 and 11. Its
                // tag lets the refresh find it by slot.
                addChild(seal, 100, kSealTag + static_cast<int>(i));
            }
        }
    }

    MenuItem* close =
        GameAlbumParts::button("albumCloseButton.png", "albumCloseButton.png", "", Vec2(600, 1000),
                               this, menu_selector(GameAlbum::closeAlbum));
    addChild(GameAlbumParts::menuIn(win, close), 10);
    m_setExchangeButton =
        GameAlbumParts::button("albumSetExchangeButtonNormal.png", "albumSetExchangeButtonDown.png",
                               "albumSetExchangeButtonDisable.png", Vec2(win.width / 2, 130), this,
                               menu_selector(GameAlbum::exchangeCardSet));
    // Has to stop here, as the refresh below uses the button without a null test.
    if (!m_setExchangeButton) return false;
    addChild(GameAlbumParts::menuIn(win, m_setExchangeButton), 11);
    // Runs last because it needs the seals and the button in place to set their first state.
    refreshExchangeCardSetStatus();
    return true;
}

// Clears a highlight left by a touch still under way when the page leaves the scene.
void GameAlbum::onExit() {
    if (m_pressedItem) m_pressedItem->unselected();
    m_pressedItem = nullptr;
    Sprite::onExit();
}

void GameAlbum::albumSelected(Object* sender) {
    GameSound::playEffect("button_effect.mp3");
    auto* item = dynamic_cast<MenuItem*>(sender);
    AlbumTypeData* album = albumOf(m_albumTypeID.get());
    // A negative tag is refused before the cast to unsigned, which would turn -1 into a huge
    // index.
    if (!item || !album || item->getTag() < 0) return;
    AlbumCardInfoData* slot = album->getAlbumCardInfoAtIndex(static_cast<unsigned>(item->getTag()));
    if (!slot) return;
    GameAlbumCardView* view = GameAlbumCardView::albumCardView(slot->getCardTypeID());
    if (!view) return;
    m_cardView.open(view, this);
    view->show();
}

void GameAlbum::exchangeCardSet(Object*) {
    GameSound::playEffect("button_effect.mp3");
    GameAlbumCardSetExchangeView* view =
        GameAlbumCardSetExchangeView::albumCardSetExchangeView(m_albumTypeID);
    if (!view) return;
    m_setExchangeView.open(view, this);
    view->show();
}

void GameAlbum::closeAlbum(Object*) {
    // The page does not remove itself; without a delegate the close button has no effect.
    if (m_delegate) m_delegate->onCloseAlbum(this);
}

// Items are direct children, so their bounding boxes are in the page's space and the touch is
// converted to it first. Where two boxes overlap, the lower slot index wins.
MenuItem* GameAlbum::albumCardItemForTouch(Touch* touch) const {
    Vec2 location = convertToNodeSpace(touch->getLocation());
    for (const Ref<MenuItem>& item : m_cardItems) {
        if (item->boundingBox().containsPoint(location)) return item.get();
    }
    return nullptr;
}

bool GameAlbum::isCardSetCanExchange() const {
    return GameAlbumParts::isCardSetCanExchange(m_albumTypeID);
}

// A seal marks a card that was collected but is no longer held. With two copies held it is hidden;
// once both are gone it shows; a card never collected has no seal although its count is 0 too.
void GameAlbum::refreshExchangeCardSetStatus() {
    m_setExchangeButton->setEnabled(isCardSetCanExchange());
    AlbumTypeData* album = albumOf(m_albumTypeID.get());
    if (!album) return;
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    for (unsigned i = 0; i < album->albumCardInfoCount(); ++i) {
        Node* seal = getChildByTag(kSealTag + static_cast<int>(i));
        if (!seal) continue;
        String* card = album->getAlbumCardInfoAtIndex(i)->getCardTypeID();
        seal->setVisible(record->isCardCollectedWithTypeID(card) &&
                         record->cardHoldCountWithTypeID(card) == 0);
    }
}

void GameAlbum::onCloseAlbumCardView(GameAlbumCardView*) {
    m_cardView.close();
    refreshExchangeCardSetStatus();
}
// Refreshes at once, while the card view is still open, since an exchange can change the held
// counts.
void GameAlbum::onCardExchangeSubmit(GameAlbumCardView*) { refreshExchangeCardSetStatus(); }
void GameAlbum::onCloseAlbumCardSetExchangeView(GameAlbumCardSetExchangeView*) {
    m_setExchangeView.close();
    refreshExchangeCardSetStatus();
}
void GameAlbum::onCardSetExchangeSubmit(GameAlbumCardSetExchangeView*) {
    refreshExchangeCardSetStatus();
}

// Keeps at most one item highlighted: the old one is unselected before the new one is selected.
// Null just clears, and the same item again changes nothing.
void GameAlbum::press(MenuItem* item) {
    if (item == m_pressedItem.get()) return;
    if (m_pressedItem) m_pressedItem->unselected();
    m_pressedItem = item;
    if (item) item->selected();
}

bool GameAlbum::touchBegan(Touch* touch) {
    // A hidden ancestor hides this page too, though its own flag stays true, so the whole parent
    // chain is checked before a touch is claimed.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    press(albumCardItemForTouch(touch));
    // A touch that hits no card is not claimed.
    return m_pressedItem != nullptr;
}

// The highlight follows the finger: from card 1 to card 2 it moves along, and off the cards it
// goes out.
void GameAlbum::touchMoved(Touch* touch) { press(albumCardItemForTouch(touch)); }

void GameAlbum::touchEnded(Touch* touch) {
    // A finger may lift elsewhere without a move in between: what counts is where it lifts.
    press(albumCardItemForTouch(touch));
    // The local reference keeps the item alive during its callback, and the pressed state is
    // cleared first so that the callback finds no touch in progress.
    Ref<MenuItem> item = m_pressedItem;
    m_pressedItem = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

// Drops the highlight without activating the card.
void GameAlbum::touchCancelled(Touch*) { press(nullptr); }

void GameAlbum::writeCards(JsonWriter& json) const {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    AlbumTypeData* album = albumOf(m_albumTypeID.get());
    json.beginArray();
    // Testing the album in the loop condition makes an unknown album come out as an empty array.
    for (unsigned i = 0; album && i < album->albumCardInfoCount(); ++i) {
        String* card = album->getAlbumCardInfoAtIndex(i)->getCardTypeID();
        Node* seal = getChildByTag(kSealTag + static_cast<int>(i));
        json.beginObject();
        json.key("card").value(TypeID(card).str());
        json.key("collected").value(record->isCardCollectedWithTypeID(card));
        json.key("held").value(record->cardHoldCountWithTypeID(card));
        // Reports whether the picture node exists, whereas the seal below must also be visible,
        // because seals are made for uncollected cards too.
        json.key("picture").value(getChildByTag(kPictureTagBase + static_cast<int>(i)) != nullptr);
        json.key("seal").value(seal && seal->isVisible());
        json.endObject();
    }
    json.endArray();
}

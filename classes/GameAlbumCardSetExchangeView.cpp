/*
 * Shows what a complete card set of one album is worth and trades sets for diamonds through the
 * player record. init builds a full-screen mask with the panel above it; show puts the popup in
 * the running scene. A submit checks the set, takes the copies, pays, then refreshes the button
 * and reports to the delegate. A tap on the mask starts hide, whose animation ends in
 * hideAnimatedEnd, where the popup leaves the scene.
 */
#include "GameAlbumCardSetExchangeView.h"

#include "AlbumTypeManager.h"
#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/automation/JsonWriter.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

const Color3B kValueColor{23, 216, 233};

// Null when the album table lacks the ID; callers then show a value of 0 or skip the trade.
AlbumTypeData* albumOf(const String* albumTypeID) {
    return AlbumTypeManager::sharedAlbumTypeManager()->albumTypeDataByID(albumTypeID);
}

}  // namespace

GameAlbumCardSetExchangeView* GameAlbumCardSetExchangeView::albumCardSetExchangeView(
    String* albumTypeID) {
    return createAutoreleased<GameAlbumCardSetExchangeView>(albumTypeID);
}

bool GameAlbumCardSetExchangeView::init(String* albumTypeID) {
    if (!Sprite::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(Vec2(0, 0));
    setPosition(0, 0);
    m_albumTypeID = albumTypeID;

    addChild(GameAlbumParts::screenMask(
        this, menu_selector(GameAlbumCardSetExchangeView::maskTouchDown)));

    m_panel = Sprite::create("albumCardSetExchangeBack.png");
    if (!m_panel) return false;
    m_panel->setPosition(win.width / 2, win.height / 2);
    addChild(m_panel);
    Size size = m_panel->getContentSize();

    // Sits at order -1, below the panel's label and button, so that a tap on bare panel does not
    // count as a tap on the mask and close the popup.
    MenuItem* absorber = GameAlbumParts::clearItem(
        size, this, menu_selector(GameAlbumCardSetExchangeView::exchangeViewMaskTouchDown));
    absorber->setPosition(size.width / 2, size.height / 2);
    m_panel->addChild(GameAlbumParts::menuIn(size, absorber), -1);

    AlbumTypeData* album = albumOf(albumTypeID);
    m_valueLabel =
        GameAlbumParts::scoreLabel(GameAlbumParts::decimal(album ? album->getExchangeValue() : 0),
                                   kValueColor, Vec2(284, 184));
    if (!m_valueLabel) return false;
    m_panel->addChild(m_valueLabel);

    m_exchangeButton =
        GameAlbumParts::button("albumExchangeButtonNormal.png", "albumExchangeButtonDown.png",
                               "albumExchangeButtonDisable.png", Vec2(win.width / 2 + 16, 85), this,
                               menu_selector(GameAlbumCardSetExchangeView::exchangeSubmit));
    if (!m_exchangeButton) return false;
    m_panel->addChild(GameAlbumParts::menuIn(size, m_exchangeButton), 10);
    // Needs m_exchangeButton, so it comes after the button is built.
    refreshExchangeCardSetStatus();
    return true;
}

void GameAlbumCardSetExchangeView::show() {
    if (!GameAlbumParts::addToRunningSceneOnTop(this, "GameAlbumCardSetExchangeView")) return;
    GameAlbumParts::popIn(m_panel);
}

void GameAlbumCardSetExchangeView::maskTouchDown(Object*) {
    GameSound::playEffect("close_pause_button_effect.mp3");
    hide();
}

// The popup stays in the scene until the panel's animation has run; the callback at its end does
// the removal.
void GameAlbumCardSetExchangeView::hide() {
    m_panel->runAction(GameAlbumParts::popOut(CallFunc::create([this] { hideAnimatedEnd(); })));
}

void GameAlbumCardSetExchangeView::hideAnimatedEnd() {
    // Leaving the parent may release the last reference, and the delegate still receives this
    // object afterwards.
    Ref<GameAlbumCardSetExchangeView> self(this);
    removeFromParent();
    if (m_delegate) m_delegate->onCloseAlbumCardSetExchangeView(this);
}

bool GameAlbumCardSetExchangeView::isCardSetCanExchange() const {
    return GameAlbumParts::isCardSetCanExchange(m_albumTypeID);
}

void GameAlbumCardSetExchangeView::refreshExchangeCardSetStatus() {
    m_exchangeButton->setEnabled(isCardSetCanExchange());
}

void GameAlbumCardSetExchangeView::exchangeSubmit(Object*) {
    GameSound::playEffect("button_effect.mp3");
    AlbumTypeData* album = albumOf(m_albumTypeID.get());
    // Checked before the first copy is taken, so an incomplete set loses nothing. With holdings of
    // 2, 1 and 3, one submit leaves 1, 0 and 2 and pays the album's value once; the refresh below
    // then disables the button.
    if (album && isCardSetCanExchange()) {
        UserDataManager* record = UserDataManager::sharedUserDataManager();
        for (unsigned i = 0; i < album->albumCardInfoCount(); ++i) {
            record->useCardHoldCountWithTypeID(album->getAlbumCardInfoAtIndex(i)->getCardTypeID(),
                                               1);
        }
        record->addDiamond(album->getExchangeValue());
    }
    refreshExchangeCardSetStatus();
    // Told even when nothing was traded, so the delegate should read the record and not assume a
    // change.
    if (m_delegate) m_delegate->onCardSetExchangeSubmit(this);
}

void GameAlbumCardSetExchangeView::writeDriverState(JsonWriter& json) const {
    AlbumTypeData* album = albumOf(m_albumTypeID.get());
    json.key("album").value(TypeID(m_albumTypeID.get()).str());
    json.key("value").value(album ? album->getExchangeValue() : 0u);
    json.key("exchangeButton").value(m_exchangeButton->isEnabled());
}

/*
 * Hosts a card's detail panel and its exchange panel over a full-screen mask, and passes events
 * between them and the album page. The exchange panel starts hidden behind the detail panel; the
 * detail panel's button slides it out or back through onExchange. A submit slides it back,
 * refreshes the detail panel's count and then tells the delegate. A tap on the mask pops both
 * panels out, after which the view removes itself.
 */
#include "GameAlbumCardView.h"

#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/automation/JsonWriter.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Tag of the exchange panel's slide, so that a new slide replaces one still running.
constexpr int kSlideTag = 61;

// Shared resting place of both panels, 160 above the screen's centre: a 640 by 960 window gives
// (320, 640).
Vec2 panelHome() {
    Size win = Director::getInstance()->getWinSize();
    return Vec2(win.width / 2, win.height / 2 + 160);
}

}  // namespace

GameAlbumCardView* GameAlbumCardView::albumCardView(String* cardTypeID) {
    return createAutoreleased<GameAlbumCardView>(cardTypeID);
}

bool GameAlbumCardView::init(String* cardTypeID) {
    if (!Sprite::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(Vec2(0, 0));
    setPosition(0, 0);
    m_cardTypeID = cardTypeID;

    addChild(GameAlbumParts::screenMask(this, menu_selector(GameAlbumCardView::maskTouchDown)));

    m_cardInfo = GameAlbumCardInfo::albumCardInfo(cardTypeID);
    m_cardExchange = GameAlbumCardExchange::albumCardExchange(cardTypeID);
    // The other methods use both panels without null checks, so the view is refused if either is
    // missing.
    if (!m_cardInfo || !m_cardExchange) return false;
    m_cardInfo->setDelegate(this);
    m_cardExchange->setDelegate(this);
    m_cardInfo->setPosition(panelHome());
    m_cardExchange->setPosition(panelHome());
    // Visibility doubles as the open state that onExchange tests.
    m_cardExchange->setVisible(false);
    addChild(m_cardInfo, 20);
    addChild(m_cardExchange, 10);
    return true;
}

void GameAlbumCardView::show() {
    if (!GameAlbumParts::addToRunningSceneOnTop(this, "GameAlbumCardView")) return;
    GameAlbumParts::popIn(m_cardInfo);
}

void GameAlbumCardView::maskTouchDown(Object*) {
    GameSound::playEffect("close_pause_button_effect.mp3");
    hide();
}

void GameAlbumCardView::hide() {
    m_cardExchange->runAction(GameAlbumParts::popOut(nullptr));
    // The closing callback hangs on the detail panel's action alone, so one hide ends in a single
    // hideAnimatedEnd.
    m_cardInfo->runAction(GameAlbumParts::popOut(CallFunc::create([this] { hideAnimatedEnd(); })));
}

void GameAlbumCardView::hideAnimatedEnd() {
    // Removing the view may drop the last reference; the delegate is told after that.
    Ref<GameAlbumCardView> self(this);
    removeFromParent();
    if (m_delegate) m_delegate->onCloseAlbumCardView(this);
}

// Toggles the exchange panel. It stays visible until its slide back has ended, so a press during
// that slide restarts the closing instead of opening it.
void GameAlbumCardView::onExchange(GameAlbumCardInfo*) {
    if (m_cardExchange->isVisible()) {
        hideExchangeView();
        return;
    }
    showExchangeView();
    // Each opening starts again from the copies held now, not from the count chosen last time.
    m_cardExchange->resetExchangeCardCount();
}

void GameAlbumCardView::showExchangeView() {
    float x = Director::getInstance()->getWinSize().width / 2;
    m_cardExchange->setVisible(true);
    // Stopping a slide also drops its pending callback, so an unfinished closing cannot hide the
    // panel later.
    m_cardExchange->stopActionByTag(kSlideTag);
    // Drops past the final height and settles: down to 350, up to 370, then rest at 360, in 0.31
    // seconds.
    Action* slide =
        Sequence::create(MoveTo::create(0.15f, Vec2(x, 350)), MoveTo::create(0.08f, Vec2(x, 370)),
                         MoveTo::create(0.08f, Vec2(x, 360)));
    slide->setTag(kSlideTag);
    m_cardExchange->runAction(slide);
}

void GameAlbumCardView::hideExchangeView() {
    float x = Director::getInstance()->getWinSize().width / 2;
    m_cardExchange->stopActionByTag(kSlideTag);
    // Dips from 360 to 350 before returning home; the panel turns invisible only once it is back
    // behind the detail panel.
    Action* slide =
        Sequence::create(MoveTo::create(0.08f, Vec2(x, 350)), MoveTo::create(0.15f, panelHome()),
                         CallFunc::create([this] { hideExchangeViewAnimatedEnd(); }));
    slide->setTag(kSlideTag);
    m_cardExchange->runAction(slide);
}

void GameAlbumCardView::hideExchangeViewAnimatedEnd() { m_cardExchange->setVisible(false); }

void GameAlbumCardView::onExchangeSubmit(GameAlbumCardExchange*) {
    hideExchangeView();
    // The record is already updated when the submit is reported, so the count read here is the new
    // one.
    m_cardInfo->refreshCardCount();
    if (m_delegate) m_delegate->onCardExchangeSubmit(this);
}

void GameAlbumCardView::writeDriverState(JsonWriter& json) const {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    json.key("card").value(TypeID(m_cardTypeID.get()).str());
    json.key("collected").value(record->isCardCollectedWithTypeID(m_cardTypeID.get()));
    json.key("held").value(record->cardHoldCountWithTypeID(m_cardTypeID.get()));
    json.key("exchangeButton").value(m_cardInfo->getExchangeButton()->isEnabled());
    // Still true while the closing slide runs.
    json.key("exchangeOpen").value(m_cardExchange->isVisible());
    json.key("exchangeCount").value(m_cardExchange->getExchangeCount());
    json.key("valueLabel").value(m_cardExchange->getValueLabel()->getString());
}

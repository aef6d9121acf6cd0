/*
 * Lets the player pick a number of copies of one card and trades them for diamonds. The chosen
 * count is the state everything turns on: the − and + handlers and the reset change it, then
 * refreshExchangeStatus derives both labels and the enabled state of those two buttons from it.
 * Copies held are not stored here but read from the player record whenever a limit is needed.
 * exchangeSubmit checks the holdings once more, takes the copies, pays for them, sets the count to
 * 0 and tells the delegate. The panel must then be reset before it is used again, which the card
 * view does when it opens it.
 */
#include "GameAlbumCardExchange.h"

#include "CardTypeManager.h"
#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

const Color3B kValueColor{23, 216, 233};
const char* const kCountChangeSound = "album_card_exchange_count_change_effect.mp3";

// Asks the record afresh on each call, so the limits follow copies spent since the panel was
// built.
std::uint32_t heldCount(const String* cardTypeID) {
    return UserDataManager::sharedUserDataManager()->cardHoldCountWithTypeID(cardTypeID);
}

}  // namespace

GameAlbumCardExchange* GameAlbumCardExchange::albumCardExchange(String* cardTypeID) {
    return createAutoreleased<GameAlbumCardExchange>(cardTypeID);
}

bool GameAlbumCardExchange::init(String* cardTypeID) {
    if (!GameAlbumParts::initSpriteWithImage(this, "albumCardExchangeBack.png")) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_cardTypeID = cardTypeID;
    Size size = getContentSize();

    // A clear item as large as the panel takes the taps that miss the buttons; otherwise they
    // could reach the screen mask behind, which closes the card view. The buttons sit in their own
    // menu at z 10, above it.
    MenuItem* absorber =
        GameAlbumParts::clearItem(size, this, menu_selector(GameAlbumCardExchange::maskTouchDown));
    absorber->setPosition(size.width / 2, size.height / 2);
    addChild(GameAlbumParts::menuIn(size, absorber));

    m_countLabel = GameAlbumParts::scoreLabel("0", GameAlbumParts::kCountColor, Vec2(180, 216));
    m_valueLabel = GameAlbumParts::scoreLabel("0", kValueColor, Vec2(180, 156));
    if (!m_countLabel || !m_valueLabel) return false;
    addChild(m_countLabel);
    addChild(m_valueLabel);

    m_cutButton = GameAlbumParts::button("albumCutButtonNormal.png", "albumCutButtonDown.png",
                                         "albumCutButtonDisable.png", Vec2(90, 205), this,
                                         menu_selector(GameAlbumCardExchange::exchangeCountCut));
    m_addButton = GameAlbumParts::button("albumAddButtonNormal.png", "albumAddButtonDown.png",
                                         "albumAddButtonDisable.png", Vec2(270, 205), this,
                                         menu_selector(GameAlbumCardExchange::exchangeCountAdd));
    m_submitButton = GameAlbumParts::button(
        "albumExchangeSubmitButtonNormal.png", "albumExchangeSubmitButtonDown.png", "",
        Vec2(260, 85), this, menu_selector(GameAlbumCardExchange::exchangeSubmit));
    if (!m_cutButton || !m_addButton || !m_submitButton) return false;
    Menu* menu = GameAlbumParts::menuIn(size, m_cutButton);
    menu->addChild(m_addButton);
    menu->addChild(m_submitButton);
    addChild(menu, 10);

    UserDataManager* record = UserDataManager::sharedUserDataManager();
    // The submit button is set here and not in refreshExchangeStatus, so exchangeSubmit repeats
    // this test on every press.
    m_submitButton->setEnabled(record->isCardCollectedWithTypeID(cardTypeID) &&
                               heldCount(cardTypeID) > 0);
    m_exchangeCount = heldCount(cardTypeID);
    // Has to come after the labels and buttons are built, because the refresh uses them without
    // null checks.
    refreshExchangeStatus();
    return true;
}

// A card the table does not hold is worth 0, so callers need no check of their own.
std::uint32_t GameAlbumCardExchange::exchangeValue() const {
    CardTypeData* card =
        CardTypeManager::sharedCardTypeManager()->cardTypeDataByID(m_cardTypeID.get());
    return card ? card->getExchangeValue() : 0;
}

// Needed on reopening because a submit leaves the count at 0. With 5 held and 2 traded, the next
// opening starts at 3.
void GameAlbumCardExchange::resetExchangeCardCount() {
    m_exchangeCount = heldCount(m_cardTypeID.get());
    refreshExchangeStatus();
}

void GameAlbumCardExchange::exchangeCountCut(Object*) {
    GameSound::playEffect(kCountChangeSound);
    m_exchangeCount = m_exchangeCount <= 1 ? 1 : m_exchangeCount - 1;
    refreshExchangeStatus();
}

void GameAlbumCardExchange::exchangeCountAdd(Object*) {
    GameSound::playEffect(kCountChangeSound);
    std::uint32_t held = heldCount(m_cardTypeID.get());
    // With 3 held, a count of 2 becomes 3 and stays there on further presses. A count above the
    // holdings drops back to them.
    m_exchangeCount = m_exchangeCount >= held ? held : m_exchangeCount + 1;
    refreshExchangeStatus();
}

void GameAlbumCardExchange::refreshExchangeStatus() {
    m_cutButton->setEnabled(m_exchangeCount > 1);
    m_addButton->setEnabled(m_exchangeCount < heldCount(m_cardTypeID.get()));
    m_countLabel->setString(GameAlbumParts::decimal(m_exchangeCount));
    // exchangeSubmit pays by the same calculation, so the label shows what the current count will
    // bring.
    m_valueLabel->setString(GameAlbumParts::decimal(
        GameAlbumParts::exchangeDiamonds(exchangeValue(), m_exchangeCount)));
}

void GameAlbumCardExchange::exchangeSubmit(Object*) {
    GameSound::playEffect("button_effect.mp3");
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    std::uint32_t held = heldCount(m_cardTypeID.get());
    // Leaves before the delegate is told, so in this case the panel is not slid away.
    if (!record->isCardCollectedWithTypeID(m_cardTypeID.get()) || held == 0) return;
    // Holdings may have shrunk since the count was chosen: a count of 3 with 2 held trades 2.
    if (m_exchangeCount > held) m_exchangeCount = held;
    // A second press while the panel slides away finds the count at 0: nothing to trade.
    if (m_exchangeCount > 0 &&
        record->useCardHoldCountWithTypeID(m_cardTypeID.get(), m_exchangeCount)) {
        // Reached when the record reports that it took the copies, so a refused withdrawal pays
        // nothing. The count must still be intact here; it is cleared afterwards.
        record->addDiamond(GameAlbumParts::exchangeDiamonds(exchangeValue(), m_exchangeCount));
    }
    m_exchangeCount = 0;
    refreshExchangeStatus();
    if (m_delegate) m_delegate->onExchangeSubmit(this);
}

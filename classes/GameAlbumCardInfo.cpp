/*
 * Builds the detail panel of one card and keeps its count and exchange button in line with the
 * player record. init lays down the background, a tap absorber and the button, then adds picture,
 * texts and count if the card table knows the card. A press runs exchange, which passes the
 * request to the delegate while a copy is held. After a trade the owner calls refreshCardCount,
 * which reads the record again, since the panel stores no count of its own.
 */
#include "GameAlbumCardInfo.h"

#include "CardTypeManager.h"
#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

const char* const kFont = "Marker Felt";
// The art's ink: the panel is cream, where white text would not read.
const Color3B kTextColor{74, 42, 18};
// The texts' boxes stay inside the panel's paper (a larger text shrinks to its box).
constexpr float kTextWidth = 250;

// Both conditions are needed: a collected card whose copies are all traded has a count of 0 and is
// refused.
bool isExchangeable(const String* cardTypeID) {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    return record->isCardCollectedWithTypeID(cardTypeID) &&
           record->cardHoldCountWithTypeID(cardTypeID) > 0;
}

// The anchor picks the point of the box that lands on `position`: a 50 high box anchored at its
// top centre on y 312 covers 262 to 312, clear of the next text, which starts at 244.
LabelTTF* text(Node* panel, const std::string& string, float size, Size box,
               TextAlignment horizontal, VerticalTextAlignment vertical, Vec2 anchor,
               Vec2 position) {
    LabelTTF* label = LabelTTF::create(string, kFont, size, box, horizontal, vertical);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(kTextColor);
    panel->addChild(label);
    return label;
}

}  // namespace

GameAlbumCardInfo* GameAlbumCardInfo::albumCardInfo(String* cardTypeID) {
    return createAutoreleased<GameAlbumCardInfo>(cardTypeID);
}

bool GameAlbumCardInfo::init(String* cardTypeID) {
    if (!GameAlbumParts::initSpriteWithImage(this, "albumCardInfoBack.png")) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_cardTypeID = cardTypeID;
    Size size = getContentSize();

    addChild(GameAlbumParts::menuIn(size, [&] {
        MenuItem* absorber =
            GameAlbumParts::clearItem(size, this, menu_selector(GameAlbumCardInfo::maskTouchDown));
        absorber->setPosition(size.width / 2, size.height / 2);
        return absorber;
    }()));

    m_exchangeButton =
        GameAlbumParts::button("albumExchangeButtonNormal.png", "albumExchangeButtonDown.png",
                               "albumExchangeButtonDisable.png", Vec2(448, 90), this,
                               menu_selector(GameAlbumCardInfo::exchange));
    // refreshCardCount uses the button without a null check, so the panel cannot exist without it.
    if (!m_exchangeButton) return false;
    addChild(GameAlbumParts::menuIn(size, m_exchangeButton), 10);

    CardTypeData* card = CardTypeManager::sharedCardTypeManager()->cardTypeDataByID(cardTypeID);
    // An unknown card still gives a valid panel, but m_countLabel stays null from here on.
    if (!card) return true;

    bool collected =
        UserDataManager::sharedUserDataManager()->isCardCollectedWithTypeID(cardTypeID);
    // A collected card without a detail image yields an empty name, which skips the picture
    // without logging an error.
    std::string picture =
        collected ? (card->getDetailImage() ? card->getDetailImage()->getString() : std::string())
                  : "album_card_detail_unlock.png";
    if (!picture.empty()) {
        if (Sprite* sprite = Sprite::create(picture)) {
            sprite->setPosition(190, 270);
            addChild(sprite);
        } else {
            ENGINE_LOG_ERROR("GameAlbumCardInfo: no picture \"%s\" for card \"%s\"",
                             picture.c_str(), TypeID(cardTypeID).str().c_str());
        }
    }
    auto textOf = [](const String* s) { return s ? s->getString() : std::string(); };
    Vec2 centre(0.5f, 0.5f), topCentre(0.5f, 1.0f);
    // The name plate holds two lines (the unknown card's name has two).
    text(this, collected ? textOf(card->getCardName()) : "不知名\nUNKNOWN", 26, Size(200, 64),
         TextAlignment::Center, VerticalTextAlignment::Center, centre, Vec2(440, 375));
    if (collected) {
        text(this, textOf(card->getCardIntroduction()), 23, Size(kTextWidth, 50),
             TextAlignment::Left, VerticalTextAlignment::Center, topCentre, Vec2(454, 312));
    }
    text(this, textOf(card->getCardCollectWay()), collected ? 22 : 23, Size(kTextWidth, 100),
         TextAlignment::Left, VerticalTextAlignment::Top, topCentre, Vec2(454, 244));

    m_countLabel = GameAlbumParts::scoreLabel("0", GameAlbumParts::kCountColor, Vec2(186, 85));
    if (m_countLabel) addChild(m_countLabel);
    // Sets the button either way; refreshCardCount can later only switch it off.
    m_exchangeButton->setEnabled(isExchangeable(cardTypeID));
    refreshCardCount();
    return true;
}

void GameAlbumCardInfo::exchange(Object*) {
    GameSound::playEffect("button_effect.mp3");
    // Asks the record again instead of relying on the button's state, which is only as fresh as
    // the last refresh.
    if (!isExchangeable(m_cardTypeID.get())) return;
    if (m_delegate) m_delegate->onExchange(this);
}

// Runs at the end of init and again after a submit in the exchange panel; trading the last copy
// brings the count to 0 and disables the button.
void GameAlbumCardInfo::refreshCardCount() {
    if (m_countLabel) {
        m_countLabel->setString(GameAlbumParts::decimal(
            UserDataManager::sharedUserDataManager()->cardHoldCountWithTypeID(m_cardTypeID.get())));
    }
    if (!isExchangeable(m_cardTypeID.get())) m_exchangeButton->setEnabled(false);
}

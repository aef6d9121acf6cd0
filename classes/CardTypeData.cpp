/*
 * Builds one card row and refuses to make one without an ID.
 */
#include "CardTypeData.h"

CardTypeData* CardTypeData::create(engine::String* cardTypeID, std::uint32_t exchangeValue,
                                   engine::String* albumImage, engine::String* detailImage,
                                   engine::String* cardName, engine::String* cardIntroduction,
                                   engine::String* cardCollectWay) {
    // CardTypeManager::load() relies on this nullptr to skip rows without an ID; the other strings
    // may be null and are stored as they come.
    if (!cardTypeID) return nullptr;
    auto* card = new CardTypeData();
    card->autorelease();
    card->m_cardTypeID = cardTypeID;
    card->m_exchangeValue = exchangeValue;
    card->m_albumImage = albumImage;
    card->m_detailImage = detailImage;
    card->m_cardName = cardName;
    card->m_cardIntroduction = cardIntroduction;
    card->m_cardCollectWay = cardCollectWay;
    return card;
}

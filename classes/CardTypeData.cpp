/*
 * Builds a card row in two steps: create() hands its arguments to init(), which either fills the
 * fields or refuses the row, and a refused row comes back as nullptr.
 */
#include "CardTypeData.h"

CardTypeData* CardTypeData::create(engine::String* cardTypeID, std::uint32_t exchangeValue,
                                   engine::String* albumImage, engine::String* detailImage,
                                   engine::String* cardName, engine::String* cardIntroduction,
                                   engine::String* cardCollectWay) {
    return engine::createAutoreleasedBy<CardTypeData>(&CardTypeData::init, cardTypeID,
                                                      exchangeValue, albumImage, detailImage,
                                                      cardName, cardIntroduction, cardCollectWay);
}

bool CardTypeData::init(engine::String* cardTypeID, std::uint32_t exchangeValue,
                        engine::String* albumImage, engine::String* detailImage,
                        engine::String* cardName, engine::String* cardIntroduction,
                        engine::String* cardCollectWay) {
    // The ID is the one required value, because CardTypeManager::load() dereferences it for the
    // dictionary key; the other strings are stored even when null.
    if (!cardTypeID) return false;
    m_cardTypeID = cardTypeID;
    m_exchangeValue = exchangeValue;
    m_albumImage = albumImage;
    m_detailImage = detailImage;
    m_cardName = cardName;
    m_cardIntroduction = cardIntroduction;
    m_cardCollectWay = cardCollectWay;
    return true;
}

/*
 * Holds the values of one card row, set by init() through create() and then read through getters,
 * with no setters. The strings sit in reference-counting pointers, so the raw pointers that the
 * getters return stay valid as long as the row lives.
 */
#pragma once

#include <cstdint>

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

/// One collectible card: its pictures, texts and the diamonds one copy is worth.
class CardTypeData : public engine::Object {
public:
    /// Autoreleased row; the strings are retained.
    static CardTypeData* create(engine::String* cardTypeID, std::uint32_t exchangeValue,
                                engine::String* albumImage, engine::String* detailImage,
                                engine::String* cardName, engine::String* cardIntroduction,
                                engine::String* cardCollectWay);

    // Not null for a row that create() returned, as init() refuses a null ID.
    engine::String* getCardTypeID() const { return m_cardTypeID; }
    /// Diamonds granted for each copy exchanged.
    std::uint32_t getExchangeValue() const { return m_exchangeValue; }
    // May be null or empty; GameAlbum tests for both before it loads the picture.
    engine::String* getAlbumImage() const { return m_albumImage; }
    // Null when the row was created without it, and the same goes for the three texts below.
    engine::String* getDetailImage() const { return m_detailImage; }
    engine::String* getCardName() const { return m_cardName; }
    engine::String* getCardIntroduction() const { return m_cardIntroduction; }
    engine::String* getCardCollectWay() const { return m_cardCollectWay; }

private:
    bool init(engine::String* cardTypeID, std::uint32_t exchangeValue, engine::String* albumImage,
              engine::String* detailImage, engine::String* cardName,
              engine::String* cardIntroduction, engine::String* cardCollectWay);

    engine::Ref<engine::String> m_cardTypeID;
    std::uint32_t m_exchangeValue = 0;
    engine::Ref<engine::String> m_albumImage;
    engine::Ref<engine::String> m_detailImage;
    engine::Ref<engine::String> m_cardName;
    engine::Ref<engine::String> m_cardIntroduction;
    engine::Ref<engine::String> m_cardCollectWay;
};

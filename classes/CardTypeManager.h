#pragma once

#include <string>

#include "CardTypeData.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

/// The cards of "CardType.plist", keyed by card type ID. A process-wide singleton, made at
/// start before the player record (which walks every card ID while it loads).
class CardTypeManager : public engine::Object {
public:
    static CardTypeManager* sharedCardTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned cardTypeDataCount() const { return static_cast<unsigned>(m_cards->count()); }
    /// Every card ID (autoreleased; an empty array when the table has no rows).
    engine::Array* allCardTypeID() const { return m_cards->allKeys(); }
    /// The row, or nullptr.
    CardTypeData* cardTypeDataByID(const std::string& id) const {
        return m_cards->valueForKey<CardTypeData>(id);
    }
    CardTypeData* cardTypeDataByID(const engine::String* id) const {
        return id ? cardTypeDataByID(id->getString()) : nullptr;
    }

private:
    void load();
    engine::Ref<engine::Dictionary> m_cards;
};

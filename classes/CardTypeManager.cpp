/*
 * Loads the card table into a dictionary keyed by card type ID. The dictionary is created before
 * load() runs, because the row callback stores into it and the header's lookups use it without a
 * null check.
 */
#include "CardTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"

namespace {
const char* const kCardTypeFile = "CardType.plist";
SharedInstance<CardTypeManager> s_sharedCardType;
}  // namespace

CardTypeManager* CardTypeManager::sharedCardTypeManager() {
    return s_sharedCardType.get([] { return new CardTypeManager(); },
                                [](CardTypeManager* made) {
                                    made->m_cards = engine::Dictionary::create();
                                    made->load();
                                });
}

void CardTypeManager::resetForTesting() { s_sharedCardType.reset(); }

void CardTypeManager::load() {
    readTableRows(kCardTypeFile, "cards", [this](const engine::Dictionary* row) {
        CardTypeData* card = CardTypeData::create(
            tableString(row, "cardTypeID"), tableUnsigned(row, "exchangeValue"),
            tableString(row, "albumImage"), tableString(row, "detailImage"),
            tableString(row, "cardName"), tableString(row, "cardIntroduction"),
            tableString(row, "cardCollectWay"));
        // A row without an ID gives no card and is left out; testing the card first also
        // guarantees that its ID can be dereferenced.
        if (card) m_cards->setObject(card, card->getCardTypeID()->getString());
    });
}

#include "CardTypeManager.h"

#include "TableReader.h"

namespace {
const char* const kFileName = "CardType.plist";
CardTypeManager* s_shared = nullptr;
}  // namespace

CardTypeManager* CardTypeManager::sharedCardTypeManager() {
    if (!s_shared) {
        s_shared = new CardTypeManager();
        s_shared->m_cards = engine::Dictionary::create();
        s_shared->load();
    }
    return s_shared;
}

void CardTypeManager::resetForTesting() {
    if (s_shared) s_shared->release();
    s_shared = nullptr;
}

void CardTypeManager::load() {
    engine::Array* rows = tableRootArray(loadTableFile(kFileName), "cards", kFileName);
    if (!rows) return;
    for (const auto& element : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(element.get());
        CardTypeData* card = CardTypeData::create(
            tableString(row, "cardTypeID"), tableUnsigned(row, "exchangeValue"),
            tableString(row, "albumImage"), tableString(row, "detailImage"),
            tableString(row, "cardName"), tableString(row, "cardIntroduction"),
            tableString(row, "cardCollectWay"));
        if (card) m_cards->setObject(card, card->getCardTypeID()->getString());
    }
}

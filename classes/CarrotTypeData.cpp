/*
 * Turns one table dictionary into a carrot row and answers questions about its card and effects.
 * The effects are not read here: CarrotTypeManager::load() adds them after creation.
 */
#include "CarrotTypeData.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

CarrotTypeData* CarrotTypeData::createFromDictionary(const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<CarrotTypeData>(&CarrotTypeData::init, row);
}

bool CarrotTypeData::init(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "carrotTypeID");
    if (!id) return false;
    m_carrotTypeID = id;
    m_metaName = tableString(row, "metaName");
    m_growthStage = static_cast<CarrotGrowthStageType>(tableUnsigned(row, "growthStage"));
    m_score = tableUnsigned(row, "score");
    engine::String* card = tableString(row, "cardTypeID");
    // The "0" stand-by keeps the card ID non-null, so isDropCard() is false for a row without a
    // card.
    m_cardTypeID = card ? card : engine::String::create("0");
    return true;
}

bool CarrotTypeData::isDropCard() const { return tableUnsigned(m_cardTypeID) != 0; }

int CarrotTypeData::getSpecialEffectAtIndex(unsigned index) const {
    // With two effects, indexes 0 and 1 return their values and index 2 returns -1.
    return index < m_effects.size() ? static_cast<int>(m_effects[index]) : -1;
}

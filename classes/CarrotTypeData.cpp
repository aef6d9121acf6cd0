/*
 * Builds a carrot row from one table dictionary and answers questions about its card and effects.
 */
#include "CarrotTypeData.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

CarrotTypeData* CarrotTypeData::createFromDictionary(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "carrotTypeID");
    if (!id) return nullptr;
    auto* data = new CarrotTypeData();
    data->autorelease();
    data->m_carrotTypeID = id;
    data->m_metaName = tableString(row, "metaName");
    data->m_growthStage = static_cast<CarrotGrowthStageType>(tableUnsigned(row, "growthStage"));
    data->m_score = tableUnsigned(row, "score");
    // A missing card becomes "0", so isDropCard has text to parse: "0" gives 0 and no drop, "12"
    // gives 12 and a drop.
    engine::String* card = tableString(row, "cardTypeID");
    data->m_cardTypeID = card ? card : engine::String::create("0");
    return data;
}

bool CarrotTypeData::isDropCard() const { return tableUnsigned(m_cardTypeID) != 0; }

int CarrotTypeData::getSpecialEffectAtIndex(unsigned index) const {
    return index < m_effects.size() ? static_cast<int>(m_effects[index]) : -1;
}

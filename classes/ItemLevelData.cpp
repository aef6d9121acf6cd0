/*
 * Copies the columns of one level row into an autoreleased object. The item's ID comes from the
 * caller, not from the row, and Ref members keep the strings alive.
 */
#include "ItemLevelData.h"

#include "TableReader.h"

ItemLevelData* ItemLevelData::createFromDictionary(engine::String* itemTypeID,
                                                   const engine::Dictionary* row) {
    auto* data = new ItemLevelData();
    data->autorelease();
    data->m_itemTypeID = itemTypeID;
    data->m_level = tableUnsigned(row, "level");
    data->m_functionValue = tableString(row, "functionValue");
    data->m_levelUpCost = tableUnsigned(row, "levelUpCost");
    data->m_rankNeed = tableUnsigned(row, "rankNeed");
    data->m_upgradeDescription = tableString(row, "upgradeDescription");
    return data;
}

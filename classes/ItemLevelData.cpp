/*
 * Builds one level row of an item from its table dictionary, with the owner's ID handed in beside
 * it.
 */
#include "ItemLevelData.h"

#include "TableReader.h"

ItemLevelData* ItemLevelData::createFromDictionary(engine::String* itemTypeID,
                                                   const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<ItemLevelData>(&ItemLevelData::init, itemTypeID, row);
}

bool ItemLevelData::init(engine::String* itemTypeID, const engine::Dictionary* row) {
    // Comes from the owning item, so the level entry need not repeat it.
    m_itemTypeID = itemTypeID;
    m_level = tableUnsigned(row, "level");
    // Kept as text because its meaning depends on the item.
    m_functionValue = tableString(row, "functionValue");
    m_levelUpCost = tableUnsigned(row, "levelUpCost");
    m_rankNeed = tableUnsigned(row, "rankNeed");
    m_upgradeDescription = tableString(row, "upgradeDescription");
    return true;
}

/*
 * Reads an item's own columns and keeps its level rows in a dictionary keyed by level number.
 * Creation leaves that dictionary empty; ItemTypeManager fills it afterwards, using the level
 * range read here.
 */
#include "ItemTypeData.h"

#include <string>

#include "TableReader.h"

ItemTypeData* ItemTypeData::createFromDictionary(const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<ItemTypeData>(&ItemTypeData::init, row);
}

bool ItemTypeData::init(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "itemTypeID");
    // The ID is the key under which the manager files the item, so a row without one fails before
    // anything is stored.
    if (!id) return false;
    m_itemTypeID = id;
    m_gainType = static_cast<ItemGainType>(tableUnsigned(row, "itemGainType"));
    m_functionType = static_cast<ItemFunctionType>(tableUnsigned(row, "itemFunctionType"));
    m_name = tableString(row, "name");
    m_nameImage = tableString(row, "nameImage");
    m_unlockRank = tableUnsigned(row, "unlockRank");
    m_unlockDescription = tableString(row, "unlockDescription");
    m_iconImage = tableString(row, "iconImage");
    m_detailImage = tableString(row, "detailImage");
    m_functionDescription = tableString(row, "functionDescription");
    m_minLevel = tableUnsigned(row, "minLevel");
    m_maxLevel = tableUnsigned(row, "maxLevel");
    m_gainProbability = tableUnsigned(row, "gainProbability");
    // Created here so that counting and looking up levels work before the first row is added.
    m_levels = engine::Dictionary::create();
    return true;
}

ItemLevelData* ItemTypeData::getItemLevelDataForLevel(std::uint32_t level) const {
    // The key must have the same decimal form as in addItemLevelData: level 3 is stored and found
    // as "3".
    return m_levels->valueForKey<ItemLevelData>(std::to_string(level));
}

void ItemTypeData::addItemLevelData(ItemLevelData* row) {
    if (row) m_levels->setObject(row, std::to_string(row->getItemLevel()));
}

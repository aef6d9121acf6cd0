/*
 * Reads an item's own columns from its table row and keeps its level rows in a dictionary keyed by
 * the level number as text. Creation leaves that dictionary empty; ItemTypeManager fills it
 * afterwards through addItemLevelData.
 */
#include "ItemTypeData.h"

#include <string>

#include "TableReader.h"

ItemTypeData* ItemTypeData::createFromDictionary(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "itemTypeID");
    // Checked before anything is allocated; the ID is the one column whose absence rejects the
    // row.
    if (!id) return nullptr;
    auto* data = new ItemTypeData();
    data->autorelease();
    data->m_itemTypeID = id;
    data->m_gainType = static_cast<ItemGainType>(tableUnsigned(row, "itemGainType"));
    data->m_functionType = static_cast<ItemFunctionType>(tableUnsigned(row, "itemFunctionType"));
    data->m_name = tableString(row, "name");
    data->m_nameImage = tableString(row, "nameImage");
    data->m_unlockRank = tableUnsigned(row, "unlockRank");
    data->m_unlockDescription = tableString(row, "unlockDescription");
    data->m_iconImage = tableString(row, "iconImage");
    data->m_detailImage = tableString(row, "detailImage");
    data->m_functionDescription = tableString(row, "functionDescription");
    data->m_minLevel = tableUnsigned(row, "minLevel");
    data->m_maxLevel = tableUnsigned(row, "maxLevel");
    data->m_gainProbability = tableUnsigned(row, "gainProbability");
    // Made here because the count, the lookup and the adding use m_levels without a null check.
    data->m_levels = engine::Dictionary::create();
    return data;
}

ItemLevelData* ItemTypeData::getItemLevelDataForLevel(std::uint32_t level) const {
    return m_levels->valueForKey<ItemLevelData>(std::to_string(level));
}

void ItemTypeData::addItemLevelData(ItemLevelData* row) {
    // Must build the key just as getItemLevelDataForLevel does: level 7 is stored and found under
    // "7".
    if (row) m_levels->setObject(row, std::to_string(row->getItemLevel()));
}

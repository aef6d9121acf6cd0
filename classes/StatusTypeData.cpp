/*
 * Copies one status row into an object through the table readers.
 */
#include "StatusTypeData.h"

#include "TableReader.h"

StatusTypeData* StatusTypeData::createFromDictionary(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "statusTypeID");
    // Tested before anything is allocated, so each row object made here has an ID, which
    // StatusTypeManager::load() reads without a check of its own.
    if (!id) return nullptr;
    auto* data = new StatusTypeData();
    data->autorelease();
    data->m_statusTypeID = id;
    data->m_effectType = static_cast<StatusEffectType>(tableUnsigned(row, "statusEffectType"));
    data->m_iconImage = tableString(row, "iconImage");
    data->m_lastTime = tableFloat(row, "lastTime");
    data->m_powerValue = tableString(row, "powerValue");
    data->m_amount = tableBool(row, "amount");
    return data;
}

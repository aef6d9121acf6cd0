/*
 * Builds one status type from its table row, refusing a row that has no ID.
 */
#include "StatusTypeData.h"

#include "TableReader.h"

StatusTypeData* StatusTypeData::createFromDictionary(const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<StatusTypeData>(&StatusTypeData::init, row);
}

bool StatusTypeData::init(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "statusTypeID");
    if (!id) return false;
    m_statusTypeID = id;
    // The number is cast unchecked, so a value outside the enumeration is kept as it is.
    m_effectType = static_cast<StatusEffectType>(tableUnsigned(row, "statusEffectType"));
    m_iconImage = tableString(row, "iconImage");
    m_lastTime = tableFloat(row, "lastTime");
    // Left as text; nothing is converted at load time.
    m_powerValue = tableString(row, "powerValue");
    m_amount = tableBool(row, "amount");
    return true;
}

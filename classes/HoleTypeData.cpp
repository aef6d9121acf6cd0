/*
 * Builds one hole from its table dictionary: each point is joined from separate X and Y keys, then
 * row and scale follow.
 */
#include "HoleTypeData.h"

#include "TableReader.h"

HoleTypeData* HoleTypeData::createFromDictionary(const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<HoleTypeData>(&HoleTypeData::init, row);
}

// Returns true whatever the row holds, so this step rejects no hole.
bool HoleTypeData::init(const engine::Dictionary* row) {
    m_frontPos = engine::Vec2(tableFloat(row, "holeFrontPosX"), tableFloat(row, "holeFrontPosY"));
    m_backPos = engine::Vec2(tableFloat(row, "holeBackPosX"), tableFloat(row, "holeBackPosY"));
    m_carrotPos = engine::Vec2(tableFloat(row, "carrotPosX"), tableFloat(row, "carrotPosY"));
    m_row = tableUnsigned(row, "row");
    m_scale = tableFloat(row, "scale");
    return true;
}

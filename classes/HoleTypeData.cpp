/*
 * Turns one hole dictionary into an autoreleased object, joining the separate X and Y keys into
 * points. A caller that keeps the hole must hold its own reference to it.
 */
#include "HoleTypeData.h"

#include "TableReader.h"

HoleTypeData* HoleTypeData::createFromDictionary(const engine::Dictionary* row) {
    auto* hole = new HoleTypeData();
    hole->autorelease();
    hole->m_frontPos =
        engine::Vec2(tableFloat(row, "holeFrontPosX"), tableFloat(row, "holeFrontPosY"));
    hole->m_backPos =
        engine::Vec2(tableFloat(row, "holeBackPosX"), tableFloat(row, "holeBackPosY"));
    hole->m_carrotPos = engine::Vec2(tableFloat(row, "carrotPosX"), tableFloat(row, "carrotPosY"));
    hole->m_row = tableUnsigned(row, "row");
    hole->m_scale = tableFloat(row, "scale");
    return hole;
}

/*
 * Collects the holes of one map in two views: a flat array that gives each hole its index, and a
 * dictionary from row number to the indexes in that row. addHole keeps both in step, so holes must
 * enter through it.
 */
#include "MapTypeData.h"

MapTypeData* MapTypeData::create(engine::String* mapTypeID) {
    return engine::createAutoreleasedBy<MapTypeData>(&MapTypeData::init, mapTypeID);
}

bool MapTypeData::init(engine::String* mapTypeID) {
    m_mapTypeID = mapTypeID;
    m_holes = engine::Array::create();
    m_rows = engine::Dictionary::create();
    m_loci = engine::Array::create();
    return true;
}

void MapTypeData::addHole(HoleTypeData* hole) {
    if (!hole) return;
    m_holes->addObject(hole);
    std::string key = std::to_string(hole->getRow());
    auto* holes = m_rows->valueForKey<engine::Array>(key);
    // The first hole of a row creates the row's list; later ones join it.
    if (!holes) {
        holes = engine::Array::create();
        m_rows->setObject(holes, key);
    }
    // The hole is already appended, so its index is the count less one: the fifth hole gets 4.
    holes->addObject(engine::Integer::create(static_cast<int>(m_holes->count() - 1)));
}

engine::Array* MapTypeData::allRows() const {
    engine::Array* rows = engine::Array::create();
    for (const auto& entry : *m_rows) {
        // The keys were written by addHole from unsigned numbers, so the parse cannot fail.
        rows->addObject(engine::Integer::create(static_cast<int>(std::stoul(entry.first))));
    }
    return rows;
}

engine::Array* MapTypeData::getHolesForRow(std::uint32_t row) const {
    return m_rows->valueForKey<engine::Array>(std::to_string(row));
}

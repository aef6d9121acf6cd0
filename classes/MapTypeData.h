#pragma once

#include <cstdint>
#include <string>

#include "HoleTypeData.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

/// One field layout: its holes in index order, the holes of each drawing row, and the
/// power-model loci (arrays of hole indexes as decimal text, kept unconverted).
class MapTypeData : public engine::Object {
public:
    /// Autoreleased map without holes or loci.
    static MapTypeData* create(engine::String* mapTypeID);

    engine::String* getMapTypeID() const { return m_mapTypeID; }

    unsigned holeCount() const { return static_cast<unsigned>(m_holes->count()); }
    /// The hole at `index`, or nullptr when out of range.
    HoleTypeData* getHoleAtIndex(unsigned index) const { return m_holes->at<HoleTypeData>(index); }
    /// Appends `hole` and files its index under its row.
    void addHole(HoleTypeData* hole);

    unsigned rowCount() const { return static_cast<unsigned>(m_rows->count()); }
    /// Row numbers (autoreleased array of Integer) in the order each row first occurs.
    engine::Array* allRows() const;
    /// Hole indexes (an array of Integer) of `row` in hole order, or nullptr for a row
    /// without holes.
    engine::Array* getHolesForRow(std::uint32_t row) const;

    unsigned powerModelLocusCount() const { return static_cast<unsigned>(m_loci->count()); }
    /// The locus at `index` (an array of String), or nullptr when out of range.
    engine::Array* getPowerModelLocusAtIndex(unsigned index) const {
        return m_loci->at<engine::Array>(index);
    }
    void addPowerModelLocus(engine::Array* locus) { m_loci->addObject(locus); }

private:
    bool init(engine::String* mapTypeID);

    engine::Ref<engine::String> m_mapTypeID;
    engine::Ref<engine::Array> m_holes;
    engine::Ref<engine::Dictionary> m_rows;  // row number as text -> Array of Integer
    engine::Ref<engine::Array> m_loci;
};

#pragma once

#include <cstdint>

#include "engine/base/Object.h"
#include "engine/math/Geometry.h"

namespace engine {
class Dictionary;
}

/// One hole of a map, in design points (origin at the bottom left). Immutable once loaded.
class HoleTypeData : public engine::Object {
public:
    /// Autoreleased hole read from one hole dictionary of "MapType.plist".
    static HoleTypeData* createFromDictionary(const engine::Dictionary* row);

    /// Bottom centre of the hole's front rim.
    engine::Vec2 getHoleFrontPos() const { return m_frontPos; }
    /// Bottom centre of the hole's back.
    engine::Vec2 getHoleBackPos() const { return m_backPos; }
    /// Bottom centre of a carrot standing in this hole.
    engine::Vec2 getCarrotPos() const { return m_carrotPos; }
    /// Drawing row: a higher row is drawn in front of a lower one.
    std::uint32_t getRow() const { return m_row; }
    float getScale() const { return m_scale; }

private:
    bool init(const engine::Dictionary* row);

    engine::Vec2 m_frontPos;
    engine::Vec2 m_backPos;
    engine::Vec2 m_carrotPos;
    std::uint32_t m_row = 0;
    float m_scale = 1;
};

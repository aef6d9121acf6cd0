#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

/// The field's maps: which holes are free, which carrot stands in which hole, and where each
/// hole's carrot stands. Holes are keyed by their index as decimal text; both dictionaries
/// keep insertion order, so a freed hole goes to the end of the free ones.
class GamePlayHoleMap {
public:
    /// Holes the free-hole map starts with, whatever the map's hole count.
    static constexpr int kHoleKeyCount = 14;

    GamePlayHoleMap();

    /// Starts a round: the carrot positions of the map's holes (in hole order), free holes
    /// "0" to "13", no carrots.
    void reset(const std::vector<engine::Vec2>& carrotPositions);

    /// The hole index of the `r mod n`-th free hole (n free holes), or -1 when none is free.
    int emptyHoleAtDraw(int r) const;
    bool isHoleEmpty(int hole) const { return m_emptyHoles->hasKey(std::to_string(hole)); }
    std::size_t emptyHoleCount() const { return m_emptyHoles->count(); }
    /// Whether `hole` has a carrot position on this map.
    bool hasCarrotPosition(int hole) const {
        return hole >= 0 && hole < static_cast<int>(m_carrotPositions.size());
    }
    engine::Vec2 getCarrotPosition(int hole) const { return m_carrotPositions.at(hole); }
    std::size_t carrotPositionCount() const { return m_carrotPositions.size(); }

    /// Puts `carrot` (retained) into `hole` and takes the hole from the free ones.
    void placeCarrot(int hole, engine::Object* carrot);
    /// Frees `hole`: its carrot (if any) is let go and the hole goes back to the free ones.
    void clearHole(int hole);
    engine::Object* carrotAtHole(int hole) const {
        return m_carrotsByHole->objectForKey(std::to_string(hole));
    }
    std::size_t carrotCount() const { return m_carrotsByHole->count(); }
    /// The carrots in the key order of the carrots-by-hole map, as an autoreleased array: safe
    /// to walk while carrots are cleared.
    engine::Array* allCarrots() const;
    const engine::Dictionary* getEmptyHoles() const { return m_emptyHoles; }
    const engine::Dictionary* getCarrotsByHole() const { return m_carrotsByHole; }

private:
    std::vector<engine::Vec2> m_carrotPositions;
    engine::Ref<engine::Dictionary> m_emptyHoles;
    engine::Ref<engine::Dictionary> m_carrotsByHole;
};

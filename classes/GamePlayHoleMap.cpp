/*
 * Keeps free holes and carrots in two dictionaries that change together: placing a carrot moves
 * the hole's key out of the free ones, clearing puts it back. The positions are a separate list,
 * indexed by hole.
 */
#include "GamePlayHoleMap.h"

#include <cstdlib>
#include <iterator>

#include "engine/base/Boxes.h"

GamePlayHoleMap::GamePlayHoleMap()
    : m_emptyHoles(engine::Dictionary::create()), m_carrotsByHole(engine::Dictionary::create()) {}

void GamePlayHoleMap::reset(const std::vector<engine::Vec2>& carrotPositions) {
    m_carrotPositions = carrotPositions;
    m_carrotsByHole->removeAllObjects();
    m_emptyHoles->removeAllObjects();
    for (int hole = 0; hole < kHoleKeyCount; ++hole)
        m_emptyHoles->setObject(engine::String::create("empty"), std::to_string(hole));
}

int GamePlayHoleMap::emptyHoleAtDraw(int r) const {
    if (m_emptyHoles->empty() || r < 0) return -1;
    auto entry = m_emptyHoles->begin();
    // The draw wraps around the free holes: with all 14 free just after a reset, r = 40 gives 40
    // mod 14 = 12, which is hole 12. The map may have fewer positions than that, so callers check
    // hasCarrotPosition.
    std::advance(entry, r % static_cast<int>(m_emptyHoles->count()));
    return std::atoi(entry->first.c_str());
}

void GamePlayHoleMap::placeCarrot(int hole, engine::Object* carrot) {
    const std::string key = std::to_string(hole);
    m_carrotsByHole->setObject(carrot, key);
    m_emptyHoles->removeObjectForKey(key);
}

void GamePlayHoleMap::clearHole(int hole) {
    const std::string key = std::to_string(hole);
    m_carrotsByHole->removeObjectForKey(key);
    m_emptyHoles->setObject(engine::String::create("empty"), key);
}

engine::Array* GamePlayHoleMap::allCarrots() const {
    engine::Array* carrots = engine::Array::create();
    for (const auto& entry : *m_carrotsByHole) carrots->addObject(entry.second);
    return carrots;
}

#pragma once

#include <cstdint>

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

/// One level of an item: its strength (a status type ID, or seconds of play time for the
/// add-time item) and what upgrading from it needs.
class ItemLevelData : public engine::Object {
public:
    /// Autoreleased level row of the item `itemTypeID`, read from one "levelData" entry.
    static ItemLevelData* createFromDictionary(engine::String* itemTypeID,
                                               const engine::Dictionary* row);

    engine::String* getItemTypeID() const { return m_itemTypeID; }
    std::uint32_t getItemLevel() const { return m_level; }
    engine::String* getItemFunctionValue() const { return m_functionValue; }
    std::uint32_t getLevelUpCost() const { return m_levelUpCost; }
    /// Rank needed to upgrade from this level.
    std::uint32_t getRankNeed() const { return m_rankNeed; }
    engine::String* getUpgradeDescription() const { return m_upgradeDescription; }

private:
    bool init(engine::String* itemTypeID, const engine::Dictionary* row);

    engine::Ref<engine::String> m_itemTypeID;
    std::uint32_t m_level = 0;
    engine::Ref<engine::String> m_functionValue;
    std::uint32_t m_levelUpCost = 0;
    std::uint32_t m_rankNeed = 0;
    engine::Ref<engine::String> m_upgradeDescription;
};

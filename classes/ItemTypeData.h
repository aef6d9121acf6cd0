#pragma once

#include <cstdint>

#include "GameTypes.h"
#include "ItemLevelData.h"
#include "engine/base/Dictionary.h"

/// One item: images, texts, how it is gained, what it does and its level rows.
class ItemTypeData : public engine::Object {
public:
    /// Autoreleased row read from one element of "items" (level rows not yet added), or
    /// nullptr when the row has no ID.
    static ItemTypeData* createFromDictionary(const engine::Dictionary* row);

    engine::String* getItemTypeID() const { return m_itemTypeID; }
    /// The stored value; only 0 and 1 place the row in a dictionary of the manager.
    ItemGainType getItemGainType() const { return m_gainType; }
    ItemFunctionType getItemFunctionType() const { return m_functionType; }
    engine::String* getName() const { return m_name; }
    engine::String* getNameImage() const { return m_nameImage; }
    std::uint32_t getUnlockRank() const { return m_unlockRank; }
    engine::String* getUnlockDescription() const { return m_unlockDescription; }
    engine::String* getIconImage() const { return m_iconImage; }
    engine::String* getDetailImage() const { return m_detailImage; }
    engine::String* getFunctionDescription() const { return m_functionDescription; }
    std::uint32_t getMinLevel() const { return m_minLevel; }
    std::uint32_t getMaxLevel() const { return m_maxLevel; }
    /// Weight in the random draw.
    std::uint32_t getGainProbability() const { return m_gainProbability; }

    unsigned itemLevelDataCount() const { return static_cast<unsigned>(m_levels->count()); }
    /// The level row of `level`, or nullptr.
    ItemLevelData* getItemLevelDataForLevel(std::uint32_t level) const;
    /// Stores `row` under its own level; a later row of the same level replaces the earlier.
    void addItemLevelData(ItemLevelData* row);

private:
    bool init(const engine::Dictionary* row);

    engine::Ref<engine::String> m_itemTypeID;
    ItemGainType m_gainType = ItemGainTypePlain;
    ItemFunctionType m_functionType = ItemFunctionTypeStatus;
    engine::Ref<engine::String> m_name;
    engine::Ref<engine::String> m_nameImage;
    std::uint32_t m_unlockRank = 0;
    engine::Ref<engine::String> m_unlockDescription;
    engine::Ref<engine::String> m_iconImage;
    engine::Ref<engine::String> m_detailImage;
    engine::Ref<engine::String> m_functionDescription;
    std::uint32_t m_minLevel = 0;
    std::uint32_t m_maxLevel = 0;
    std::uint32_t m_gainProbability = 0;
    engine::Ref<engine::Dictionary> m_levels;
};

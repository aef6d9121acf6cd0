#pragma once

#include <string>

#include "ItemTypeData.h"
#include "engine/base/Array.h"

/// The items of "ItemType.plist": plain and random items in two dictionaries, and every
/// item ID in file order, which gives the items their index. A process-wide singleton
/// loaded on first use.
class ItemTypeManager : public engine::Object {
public:
    static ItemTypeManager* sharedItemTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    /// Every row of the file, whatever its gain type.
    unsigned itemTypeDataCount() const { return static_cast<unsigned>(m_index->count()); }
    /// The row of the index-th ID (plain first, then random), or nullptr.
    ItemTypeData* itemTypeDataAtIndex(unsigned index) const;

    unsigned plainItemTypeDataCount() const { return static_cast<unsigned>(m_plain->count()); }
    unsigned randomItemTypeDataCount() const { return static_cast<unsigned>(m_random->count()); }
    /// IDs in insertion order (autoreleased; empty when there are none).
    engine::Array* allPlainItemTypeID() const { return m_plain->allKeys(); }
    engine::Array* allRandomItemTypeID() const { return m_random->allKeys(); }
    ItemTypeData* plainItemTypeDataByID(const std::string& id) const {
        return m_plain->valueForKey<ItemTypeData>(id);
    }
    ItemTypeData* randomItemTypeDataByID(const std::string& id) const {
        return m_random->valueForKey<ItemTypeData>(id);
    }
    /// The plain row, else the random row, else nullptr.
    ItemTypeData* itemTypeDataByID(const std::string& id) const;
    ItemTypeData* plainItemTypeDataByID(const engine::String* id) const {
        return id ? plainItemTypeDataByID(id->getString()) : nullptr;
    }
    ItemTypeData* randomItemTypeDataByID(const engine::String* id) const {
        return id ? randomItemTypeDataByID(id->getString()) : nullptr;
    }
    ItemTypeData* itemTypeDataByID(const engine::String* id) const {
        return id ? itemTypeDataByID(id->getString()) : nullptr;
    }

private:
    void load();
    engine::Ref<engine::Dictionary> m_plain;
    engine::Ref<engine::Dictionary> m_random;
    engine::Ref<engine::Array> m_index;  // String IDs in file order
};

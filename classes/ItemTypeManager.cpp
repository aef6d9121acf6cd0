/*
 * Loads the item table once and answers lookups by ID or by position. Each row becomes an item,
 * receives its level rows, is filed by gain type and has its ID appended to the index. A lookup by
 * position first fetches the ID, then goes through the lookup by ID.
 */
#include "ItemTypeManager.h"

#include "SharedInstance.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TableReader.h"

namespace {
const char* const kItemTypeFile = "ItemType.plist";
SharedInstance<ItemTypeManager> s_sharedItemType;

// Adds the level rows of the item's own range in ascending order; keys outside min … max
// are not read. Walking the keys instead of the range keeps a huge max level cheap.
void addLevelRows(ItemTypeData* item, const engine::Dictionary* levels) {
    if (!levels) return;
    std::vector<std::uint32_t> found;
    for (const auto& entry : *levels) {
        char* end = nullptr;
        unsigned long level = std::strtoul(entry.first.c_str(), &end, 10);
        // Only plain decimal keys pass, because the number must turn back into the same text: "7"
        // is kept, while "07", "+7" and "7a" are skipped.
        if (entry.first.empty() || *end != '\0' || std::to_string(level) != entry.first) continue;
        // Compared before narrowing: the maximum is a 32-bit value, so whatever passes fits the
        // cast below.
        if (level < item->getMinLevel() || level > item->getMaxLevel()) continue;
        found.push_back(static_cast<std::uint32_t>(level));
    }
    // Sorts as numbers, so 2 comes before 10, which text order would reverse.
    std::sort(found.begin(), found.end());
    for (std::uint32_t level : found) {
        auto* levelRow = tableDictionary(levels, std::to_string(level).c_str());
        if (levelRow) {
            item->addItemLevelData(
                ItemLevelData::createFromDictionary(item->getItemTypeID(), levelRow));
        }
    }
}

}  // namespace

ItemTypeManager* ItemTypeManager::sharedItemTypeManager() {
    return s_sharedItemType.get([] { return new ItemTypeManager(); },
                                [](ItemTypeManager* made) { made->load(); });
}

void ItemTypeManager::resetForTesting() { s_sharedItemType.reset(); }

void ItemTypeManager::load() {
    // The containers must exist before reading starts, since the row callback fills them.
    m_plain = engine::Dictionary::create();
    m_random = engine::Dictionary::create();
    m_index = engine::Array::create();
    readTableRows(kItemTypeFile, "items", [this](const engine::Dictionary* row) {
        ItemTypeData* item = ItemTypeData::createFromDictionary(row);
        if (!item) return;
        // Needs the finished item, whose minimum and maximum level bound the rows taken.
        addLevelRows(item, tableDictionary(row, "levelData"));
        const std::string& id = item->getItemTypeID()->getString();
        if (item->getItemGainType() == ItemGainTypePlain) {
            m_plain->setObject(item, id);
        } else if (item->getItemGainType() == ItemGainTypeRandom) {
            m_random->setObject(item, id);
        }
        // Outside the branches, so an item of another gain type is counted too, though
        // itemTypeDataAtIndex finds no row for it. An ID that occurs twice takes two positions.
        m_index->addObject(item->getItemTypeID());
    });
}

ItemTypeData* ItemTypeManager::itemTypeDataAtIndex(unsigned index) const {
    auto* id = m_index->at<engine::String>(index);
    return id ? itemTypeDataByID(id->getString()) : nullptr;
}

ItemTypeData* ItemTypeManager::itemTypeDataByID(const std::string& id) const {
    ItemTypeData* plain = plainItemTypeDataByID(id);
    return plain ? plain : randomItemTypeDataByID(id);
}

/*
 * Fills a dictionary with seedling rows on first use and answers lookups by ID from it.
 * SharedInstance receives creation and loading as two separate steps.
 */
#include "CarrotSeedlingTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"

namespace {
const char* const kCarrotSeedlingTypeFile = "CarrotSeedlingType.plist";
SharedInstance<CarrotSeedlingTypeManager> s_sharedCarrotSeedlingType;
}  // namespace

CarrotSeedlingTypeManager* CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager() {
    return s_sharedCarrotSeedlingType.get([] { return new CarrotSeedlingTypeManager(); },
                                          [](CarrotSeedlingTypeManager* made) { made->load(); });
}

void CarrotSeedlingTypeManager::resetForTesting() { s_sharedCarrotSeedlingType.reset(); }

void CarrotSeedlingTypeManager::load() {
    // Made before the file is read, so that the early return below still leaves an empty
    // dictionary for counts and lookups.
    m_rows = engine::Dictionary::create();
    engine::Array* rows = tableRootArray(loadTableFile(kCarrotSeedlingTypeFile), "carrotSeedlings",
                                         kCarrotSeedlingTypeFile);
    if (!rows) return;
    for (const auto& element : *rows) {
        auto* data = CarrotSeedlingTypeData::createFromDictionary(
            dynamic_cast<engine::Dictionary*>(element.get()));
        // No row comes out of createFromDictionary without an ID, so the key is read here without
        // a check of its own.
        if (data) m_rows->setObject(data, data->getCarrotSeedlingTypeID()->getString());
    }
}

CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const std::string& id) const {
    return m_rows->valueForKey<CarrotSeedlingTypeData>(id);
}

// Takes a null ID as "no row", so callers can pass on an optional ID unchecked.
CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const engine::String* id) const {
    return id ? carrotSeedlingTypeDataByID(id->getString()) : nullptr;
}

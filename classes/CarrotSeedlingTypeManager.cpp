/*
 * Loads the seedling table on first use and serves rows by ID. The accessor pairs construction
 * with load(), which creates the dictionary and then stores each row that has an ID; both lookups
 * end in that dictionary.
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
    // Must come before the rows are read, because the callback stores into it.
    m_rows = engine::Dictionary::create();
    readTableRows(kCarrotSeedlingTypeFile, "carrotSeedlings",
                  [this](const engine::Dictionary* row) {
                      auto* data = CarrotSeedlingTypeData::createFromDictionary(row);
                      // createFromDictionary() gives nullptr for a row without an ID, which has no
                      // key to be stored under.
                      if (data)
                          m_rows->setObject(data, data->getCarrotSeedlingTypeID()->getString());
                  });
}

CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const std::string& id) const {
    return m_rows->valueForKey<CarrotSeedlingTypeData>(id);
}

// Lets callers pass an ID that may be null, such as an unset table field, and get nullptr back.
CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const engine::String* id) const {
    return id ? carrotSeedlingTypeDataByID(id->getString()) : nullptr;
}

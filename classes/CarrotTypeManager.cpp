/*
 * Loads the carrot table on first use and serves rows by ID. For each row, load() first creates
 * the data object, then appends its special effects, and finally stores it under its ID.
 */
#include "CarrotTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"
#include "engine/base/Array.h"

namespace {
const char* const kCarrotTypeFile = "CarrotType.plist";
SharedInstance<CarrotTypeManager> s_sharedCarrotType;
}  // namespace

CarrotTypeManager* CarrotTypeManager::sharedCarrotTypeManager() {
    return s_sharedCarrotType.get([] { return new CarrotTypeManager(); },
                                  [](CarrotTypeManager* made) { made->load(); });
}

void CarrotTypeManager::resetForTesting() { s_sharedCarrotType.reset(); }

void CarrotTypeManager::load() {
    m_rows = engine::Dictionary::create();
    readTableRows(kCarrotTypeFile, "carrots", [this](const engine::Dictionary* row) {
        CarrotTypeData* data = CarrotTypeData::createFromDictionary(row);
        // Leaves before the effects are read, since a row without an ID can be neither filled nor
        // stored.
        if (!data) return;
        if (engine::Array* effects = tableArray(row, "specialEffect")) {
            for (const auto& effect : *effects) {
                // An element that is not a string is passed on as null and still adds an entry, so
                // effect indexes match positions in the file's array.
                data->addSpecialEffect(static_cast<CarrotSpecialEffectType>(
                    tableUnsigned(dynamic_cast<engine::String*>(effect.get()))));
            }
        }
        m_rows->setObject(data, data->getCarrotTypeID()->getString());
    });
}

CarrotTypeData* CarrotTypeManager::carrotTypeDataByID(const std::string& id) const {
    return m_rows->valueForKey<CarrotTypeData>(id);
}

CarrotTypeData* CarrotTypeManager::carrotTypeDataByID(const engine::String* id) const {
    return id ? carrotTypeDataByID(id->getString()) : nullptr;
}

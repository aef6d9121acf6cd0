#include "CarrotSeedlingTypeManager.h"

#include "TableReader.h"

namespace {
const char* const kFileName = "CarrotSeedlingType.plist";
CarrotSeedlingTypeManager* s_shared = nullptr;
}  // namespace

CarrotSeedlingTypeManager* CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager() {
    if (!s_shared) {
        s_shared = new CarrotSeedlingTypeManager();
        s_shared->load();
    }
    return s_shared;
}

void CarrotSeedlingTypeManager::resetForTesting() {
    if (s_shared) s_shared->release();
    s_shared = nullptr;
}

void CarrotSeedlingTypeManager::load() {
    m_rows = engine::Dictionary::create();
    engine::Array* rows = tableRootArray(loadTableFile(kFileName), "carrotSeedlings", kFileName);
    if (!rows) return;
    for (const auto& element : *rows) {
        auto* data = CarrotSeedlingTypeData::createFromDictionary(
            dynamic_cast<engine::Dictionary*>(element.get()));
        if (data) m_rows->setObject(data, data->getCarrotSeedlingTypeID()->getString());
    }
}

CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const std::string& id) const {
    return m_rows->valueForKey<CarrotSeedlingTypeData>(id);
}

CarrotSeedlingTypeData* CarrotSeedlingTypeManager::carrotSeedlingTypeDataByID(
    const engine::String* id) const {
    return id ? carrotSeedlingTypeDataByID(id->getString()) : nullptr;
}

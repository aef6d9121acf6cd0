#include "StatusTypeManager.h"

#include "TableReader.h"
#include "engine/base/Array.h"

namespace {
const char* const kFileName = "StatusType.plist";
StatusTypeManager* s_shared = nullptr;
}  // namespace

StatusTypeManager* StatusTypeManager::sharedStatusTypeManager() {
    if (!s_shared) {
        s_shared = new StatusTypeManager();
        s_shared->load();
    }
    return s_shared;
}

void StatusTypeManager::resetForTesting() {
    if (s_shared) s_shared->release();
    s_shared = nullptr;
}

void StatusTypeManager::load() {
    m_rows = engine::Dictionary::create();
    engine::Array* rows = tableRootArray(loadTableFile(kFileName), "statuses", kFileName);
    if (!rows) return;
    for (const auto& element : *rows) {
        auto* data =
            StatusTypeData::createFromDictionary(dynamic_cast<engine::Dictionary*>(element.get()));
        if (data) m_rows->setObject(data, data->getStatusTypeID()->getString());
    }
}

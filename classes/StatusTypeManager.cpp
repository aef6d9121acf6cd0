/*
 * Fills a dictionary from the "statuses" rows of the status table when the singleton is first
 * requested. Each row that yields a StatusTypeData is stored under its own ID, and lookups in the
 * header read that same dictionary.
 */
#include "StatusTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"
#include "engine/base/Array.h"

namespace {
const char* const kStatusTypeFile = "StatusType.plist";
SharedInstance<StatusTypeManager> s_sharedStatusType;
}  // namespace

StatusTypeManager* StatusTypeManager::sharedStatusTypeManager() {
    return s_sharedStatusType.get([] { return new StatusTypeManager(); },
                                  [](StatusTypeManager* made) { made->load(); });
}

void StatusTypeManager::resetForTesting() { s_sharedStatusType.reset(); }

void StatusTypeManager::load() {
    m_rows = engine::Dictionary::create();
    // A row without an ID yields nullptr and is left out, since there is no key to store it under.
    readTableRows(kStatusTypeFile, "statuses", [this](const engine::Dictionary* row) {
        auto* data = StatusTypeData::createFromDictionary(row);
        if (data) m_rows->setObject(data, data->getStatusTypeID()->getString());
    });
}

#pragma once

#include <string>

#include "StatusTypeData.h"
#include "engine/base/Dictionary.h"

/// The status kinds of "StatusType.plist", keyed by status type ID. A process-wide
/// singleton loaded on first use.
class StatusTypeManager : public engine::Object {
public:
    static StatusTypeManager* sharedStatusTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned statusTypeDataCount() const { return static_cast<unsigned>(m_rows->count()); }
    /// The row, or nullptr when the table has none with that ID.
    StatusTypeData* statusTypeDataByID(const std::string& id) const {
        return m_rows->valueForKey<StatusTypeData>(id);
    }
    StatusTypeData* statusTypeDataByID(const engine::String* id) const {
        return id ? statusTypeDataByID(id->getString()) : nullptr;
    }

private:
    void load();
    engine::Ref<engine::Dictionary> m_rows;
};

#pragma once

#include <string>

#include "CarrotTypeData.h"
#include "engine/base/Dictionary.h"

/// The carrot kinds of "CarrotType.plist", keyed by carrot type ID. A process-wide singleton
/// that loads its table on first use and lives until the process ends.
class CarrotTypeManager : public engine::Object {
public:
    static CarrotTypeManager* sharedCarrotTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned carrotTypeDataCount() const { return static_cast<unsigned>(m_rows->count()); }
    /// The row, or nullptr when the table has none with that ID.
    CarrotTypeData* carrotTypeDataByID(const std::string& id) const;
    CarrotTypeData* carrotTypeDataByID(const engine::String* id) const;

private:
    void load();
    engine::Ref<engine::Dictionary> m_rows;
};

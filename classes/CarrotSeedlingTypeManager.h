#pragma once

#include <string>

#include "CarrotSeedlingTypeData.h"
#include "engine/base/Dictionary.h"

/// The seedling kinds of "CarrotSeedlingType.plist", keyed by seedling type ID. A
/// process-wide singleton that loads its table on first use.
class CarrotSeedlingTypeManager : public engine::Object {
public:
    static CarrotSeedlingTypeManager* sharedCarrotSeedlingTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned carrotSeedlingTypeDataCount() const { return static_cast<unsigned>(m_rows->count()); }
    /// The row, or nullptr when the table has none with that ID.
    CarrotSeedlingTypeData* carrotSeedlingTypeDataByID(const std::string& id) const;
    CarrotSeedlingTypeData* carrotSeedlingTypeDataByID(const engine::String* id) const;

private:
    void load();
    engine::Ref<engine::Dictionary> m_rows;
};

#pragma once

#include <string>

#include "MapTypeData.h"

/// The field layouts of "MapType.plist", keyed by map type ID. A process-wide singleton
/// loaded on first use.
class MapTypeManager : public engine::Object {
public:
    static MapTypeManager* sharedMapTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned mapTypeDataCount() const { return static_cast<unsigned>(m_maps->count()); }
    /// The map, or nullptr when the table has none with that ID.
    MapTypeData* mapTypeDataByID(const std::string& id) const {
        return m_maps->valueForKey<MapTypeData>(id);
    }
    MapTypeData* mapTypeDataByID(const engine::String* id) const {
        return id ? mapTypeDataByID(id->getString()) : nullptr;
    }

private:
    void load();
    engine::Ref<engine::Dictionary> m_maps;
};

/*
 * Loads the map table once and keeps each finished map under its ID. For each row it creates an
 * empty map, adds the holes, then the loci, and files the result.
 */
#include "MapTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"

namespace {
const char* const kMapTypeFile = "MapType.plist";
SharedInstance<MapTypeManager> s_sharedMapType;
}  // namespace

MapTypeManager* MapTypeManager::sharedMapTypeManager() {
    return s_sharedMapType.get([] { return new MapTypeManager(); },
                               [](MapTypeManager* made) { made->load(); });
}

void MapTypeManager::resetForTesting() { s_sharedMapType.reset(); }

void MapTypeManager::load() {
    m_maps = engine::Dictionary::create();
    readTableRows(kMapTypeFile, "maps", [this](const engine::Dictionary* row) {
        engine::String* id = tableString(row, "mapTypeID");
        // A map without an ID could not be looked up, so its row is dropped.
        if (!id) return;
        MapTypeData* map = MapTypeData::create(id);
        if (engine::Array* holes = tableArray(row, "holes")) {
            for (const auto& hole : *holes) {
                // File order matters here: a hole's position becomes the index that the row lists
                // use.
                map->addHole(HoleTypeData::createFromDictionary(
                    dynamic_cast<engine::Dictionary*>(hole.get())));
            }
        }
        if (engine::Array* loci = tableArray(row, "powerModelLocuses")) {
            for (const auto& locus : *loci) {
                // Elements that are not arrays are skipped, so the loci after them move up one
                // index.
                if (auto* run = dynamic_cast<engine::Array*>(locus.get())) {
                    map->addPowerModelLocus(run);
                }
            }
        }
        m_maps->setObject(map, id->getString());
    });
}

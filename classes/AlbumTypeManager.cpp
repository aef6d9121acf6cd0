/*
 * Reads the album table into an array on first use and finds albums in it by ID. The shared
 * accessor makes the array before it calls load(), since the row callback appends to it. An array,
 * unlike a map, keeps both file order and repeated IDs, so a search is linear and stops at the
 * first match.
 */
#include "AlbumTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

namespace {
const char* const kAlbumTypeFile = "AlbumType.plist";
SharedInstance<AlbumTypeManager> s_sharedAlbumType;
}  // namespace

AlbumTypeManager* AlbumTypeManager::sharedAlbumTypeManager() {
    return s_sharedAlbumType.get([] { return new AlbumTypeManager(); },
                                 [](AlbumTypeManager* made) {
                                     made->m_albums = engine::Array::create();
                                     made->load();
                                 });
}

bool AlbumTypeManager::isSharedAlbumTypeManagerCreated() { return s_sharedAlbumType.isCreated(); }

void AlbumTypeManager::resetForTesting() { s_sharedAlbumType.reset(); }

void AlbumTypeManager::load() {
    readTableRows(kAlbumTypeFile, "albums", [this](const engine::Dictionary* row) {
        engine::String* id = tableString(row, "albumTypeID");
        // Skipping rows without an ID is what lets albumTypeDataByID() dereference each album's ID
        // unchecked.
        if (!id) return;
        AlbumTypeData* album = AlbumTypeData::create(id, tableUnsigned(row, "exchangeValue"));
        if (engine::Array* infos = tableArray(row, "albumCardInfos")) {
            for (const auto& infoElement : *infos) {
                auto* info = dynamic_cast<engine::Dictionary*>(infoElement.get());
                // A skipped element leaves no gap: of three elements with the second not a
                // dictionary, the third becomes slot 1.
                if (!info) continue;
                album->addAlbumCardInfo(AlbumCardInfoData::create(
                    tableString(info, "cardTypeID"),
                    engine::Vec2(tableFloat(info, "displayPosX"), tableFloat(info, "displayPosY")),
                    engine::Vec2(tableFloat(info, "sealPosX"), tableFloat(info, "sealPosY")),
                    engine::Rect(tableFloat(info, "touchPosX"), tableFloat(info, "touchPosY"),
                                 tableFloat(info, "touchWidth"), tableFloat(info, "touchHeight"))));
            }
        }
        m_albums->addObject(album);
    });
}

AlbumTypeData* AlbumTypeManager::albumTypeDataByID(const std::string& id) const {
    for (const auto& element : *m_albums) {
        // load() is the one place that adds to m_albums and it adds albums alone, so the unchecked
        // cast holds.
        auto* album = static_cast<AlbumTypeData*>(element.get());
        if (album->getAlbumTypeID()->getString() == id) return album;
    }
    return nullptr;
}

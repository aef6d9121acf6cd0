#pragma once

#include <string>

#include "AlbumTypeData.h"

/// The albums of "AlbumType.plist" in file order (the page order of the album browser).
/// A process-wide singleton created by its first user, not at start.
class AlbumTypeManager : public engine::Object {
public:
    static AlbumTypeManager* sharedAlbumTypeManager();
    /// True once the singleton exists (start-up does not create it).
    static bool isSharedAlbumTypeManagerCreated();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned albumTypeDataCount() const { return static_cast<unsigned>(m_albums->count()); }
    /// The album at `index`, or nullptr when out of range.
    AlbumTypeData* albumTypeDataAtIndex(unsigned index) const {
        return m_albums->at<AlbumTypeData>(index);
    }
    /// The FIRST album in file order with that ID, or nullptr.
    AlbumTypeData* albumTypeDataByID(const std::string& id) const;
    AlbumTypeData* albumTypeDataByID(const engine::String* id) const {
        return id ? albumTypeDataByID(id->getString()) : nullptr;
    }

private:
    void load();
    engine::Ref<engine::Array> m_albums;
};

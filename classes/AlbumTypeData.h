#pragma once

#include <cstdint>

#include "AlbumCardInfoData.h"
#include "engine/base/Array.h"

/// One album (card set): its card slots in file order and the diamonds a complete set is
/// worth.
class AlbumTypeData : public engine::Object {
public:
    /// Autoreleased album without slots.
    static AlbumTypeData* create(engine::String* albumTypeID, std::uint32_t exchangeValue);

    engine::String* getAlbumTypeID() const { return m_albumTypeID; }
    std::uint32_t getExchangeValue() const { return m_exchangeValue; }
    /// Appends `info` (retained).
    void addAlbumCardInfo(AlbumCardInfoData* info) { m_infos->addObject(info); }
    unsigned albumCardInfoCount() const { return static_cast<unsigned>(m_infos->count()); }
    /// The slot at `index`, or nullptr when out of range.
    AlbumCardInfoData* getAlbumCardInfoAtIndex(unsigned index) const {
        return m_infos->at<AlbumCardInfoData>(index);
    }

private:
    bool init(engine::String* albumTypeID, std::uint32_t exchangeValue);

    engine::Ref<engine::String> m_albumTypeID;
    std::uint32_t m_exchangeValue = 0;
    engine::Ref<engine::Array> m_infos;
};

/*
 * Builds an album type from its ID and exchange value, with create passing both to init.
 */
#include "AlbumTypeData.h"

AlbumTypeData* AlbumTypeData::create(engine::String* albumTypeID, std::uint32_t exchangeValue) {
    return engine::createAutoreleasedBy<AlbumTypeData>(&AlbumTypeData::init, albumTypeID,
                                                       exchangeValue);
}

bool AlbumTypeData::init(engine::String* albumTypeID, std::uint32_t exchangeValue) {
    m_albumTypeID = albumTypeID;
    m_exchangeValue = exchangeValue;
    // Starts empty, since create takes no infos.
    m_infos = engine::Array::create();
    return true;
}

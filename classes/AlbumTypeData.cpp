/*
 * Builds an album whose slot array exists from the start, so slots can be appended at once.
 */
#include "AlbumTypeData.h"

AlbumTypeData* AlbumTypeData::create(engine::String* albumTypeID, std::uint32_t exchangeValue) {
    auto* album = new AlbumTypeData();
    album->autorelease();
    album->m_albumTypeID = albumTypeID;
    album->m_exchangeValue = exchangeValue;
    album->m_infos = engine::Array::create();
    return album;
}

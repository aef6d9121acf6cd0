/*
 * Builds one album card slot from values already read from the table, storing the positions and
 * touch rectangle unchanged, without checking or converting them.
 */
#include "AlbumCardInfoData.h"

AlbumCardInfoData* AlbumCardInfoData::create(engine::String* cardTypeID,
                                             engine::Vec2 displayPosition,
                                             engine::Vec2 sealPosition, engine::Rect touchRect) {
    auto* info = new AlbumCardInfoData();
    info->autorelease();
    info->m_cardTypeID = cardTypeID;
    info->m_displayPosition = displayPosition;
    info->m_sealPosition = sealPosition;
    info->m_touchRect = touchRect;
    return info;
}

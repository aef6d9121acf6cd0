/*
 * Builds an album card slot: create hands its arguments to init through createAutoreleasedBy, and
 * init stores them unchanged.
 */
#include "AlbumCardInfoData.h"

AlbumCardInfoData* AlbumCardInfoData::create(engine::String* cardTypeID,
                                             engine::Vec2 displayPosition,
                                             engine::Vec2 sealPosition, engine::Rect touchRect) {
    return engine::createAutoreleasedBy<AlbumCardInfoData>(
        &AlbumCardInfoData::init, cardTypeID, displayPosition, sealPosition, touchRect);
}

bool AlbumCardInfoData::init(engine::String* cardTypeID, engine::Vec2 displayPosition,
                             engine::Vec2 sealPosition, engine::Rect touchRect) {
    m_cardTypeID = cardTypeID;
    m_displayPosition = displayPosition;
    m_sealPosition = sealPosition;
    // Kept centre-based, so a hit test must first subtract half the size from the origin.
    m_touchRect = touchRect;
    return true;
}

#pragma once

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

/// One card slot of an album page, in album-page points (640 × 1136, origin at the lower
/// left corner).
class AlbumCardInfoData : public engine::Object {
public:
    /// Autoreleased slot. `touchRect`'s origin is the CENTRE of the tappable area.
    static AlbumCardInfoData* create(engine::String* cardTypeID, engine::Vec2 displayPosition,
                                     engine::Vec2 sealPosition, engine::Rect touchRect);

    engine::String* getCardTypeID() const { return m_cardTypeID; }
    /// Centre of the card's album picture.
    engine::Vec2 getDisplayPostion() const { return m_displayPosition; }
    /// Centre of the seal stamp.
    engine::Vec2 getSealPostion() const { return m_sealPosition; }
    /// The tappable area: origin is its centre, size its width and height.
    engine::Rect getTouchRect() const { return m_touchRect; }

private:
    bool init(engine::String* cardTypeID, engine::Vec2 displayPosition, engine::Vec2 sealPosition,
              engine::Rect touchRect);

    engine::Ref<engine::String> m_cardTypeID;
    engine::Vec2 m_displayPosition;
    engine::Vec2 m_sealPosition;
    engine::Rect m_touchRect;
};

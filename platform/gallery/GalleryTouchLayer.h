#pragma once

#include "engine/scene/Layer.h"

namespace gallery {

/// Tag of the gallery's draggable node (the first carrot of the sprite row).
constexpr int kDraggableTag = 4242;
/// Settings-store key counting the taps the gallery has seen.
constexpr const char* kTapCountKey = "galleryTapCount";

/// Makes the gallery respond to a player: a finger that goes down on the node tagged
/// kDraggableTag drags it; a touch that lifts close to where it went down is a tap, counted
/// in the settings store. Draws nothing, so the gallery looks the same.
class GalleryTouchLayer : public engine::Layer {
public:
    /// Autoreleased layer.
    static GalleryTouchLayer* create();
    bool init() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    const char* className() const override { return "GalleryTouchLayer"; }

private:
    engine::Node* draggable() const;

    int m_dragFinger = -1;
};

}  // namespace gallery

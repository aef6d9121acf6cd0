#pragma once

#include "engine/render/LayerColor.h"

/// The full-window layer a popup puts under itself as its first child: it optionally dims
/// what lies beneath and takes every touch that the popup's own controls do not.
class UIModal : public engine::LayerColor {
public:
    /// Autoreleased modal layer; black at opacity 125 when `dimmed`, fully clear otherwise.
    static UIModal* create(bool dimmed);
    using LayerColor::init;
    bool init(bool dimmed);

    /// A swallowing single-touch handler at priority −128.
    void registerWithTouchDispatcher() override;
    /// Claims every touch.
    bool touchBegan(engine::Touch* touch) override;

    const char* className() const override { return "UIModal"; }
};

#pragma once

#include <string>

#include "GamePlayStarEffect.h"
#include "engine/scene/Layer.h"

/// Short-lived pictures and labels over the field: combo counts, added time, a broken combo,
/// won diamonds and star bursts. Each effect removes itself when its animation ends.
class GamePlayEffectLayer : public engine::Layer {
public:
    /// The z-orders of a carrot's flight and of its fainter copies: under every other effect.
    static constexpr int kFlightZOrder = -1;
    static constexpr int kFlightCopyZOrder = -2;

    /// Autoreleased empty effect layer.
    static GamePlayEffectLayer* layer();
    static GamePlayEffectLayer* create() { return layer(); }

    /// "C <combo>" in the combo font, rising 20 points while it fades over 1 s.
    void playComboEffect(unsigned combo, float x, float y);
    void playAddTimeEffect(float x, float y);
    void playComboBreakEffect(float x, float y);
    /// Only 5, 10 and 688 have a picture; any other amount shows nothing. It flies from
    /// (x1, y1) to (x2, y2) in 0.6 s, fading over the last 0.4 s.
    void playAddDiamondEffect(unsigned amount, float x1, float y1, float x2, float y2);
    void playStarEffect(StarEffectType type, float x, float y, float scale);
    void playStarEffect(StarEffectType type, float x, float y) { playStarEffect(type, x, y, 1); }
    /// A pulled carrot's flight into the bottle, under every other effect: `count` sprites of
    /// `image` (anchored at their bottom centre) jump 200 points high from `from` to 50 points
    /// over `mouth` in `delay` + 0.9 s, then shrink into the mouth as they fade (0.2 s). The
    /// first is whole; each further one (a multiplied score) is fainter, smaller and 0.2 s later
    /// per place from the end.
    void playCarrotFlight(const std::string& image, unsigned count, engine::Vec2 from,
                          engine::Vec2 mouth, float delay);
    /// Stops a finished effect's actions and removes it with clean-up.
    void effectEnd(engine::Node* node);

    /// Pauses the layer and every running effect, as if each had left the screen.
    void pauseSchedulerAndActions() override;
    void resumeSchedulerAndActions() override;

    const char* className() const override { return "GamePlayEffectLayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    void rise(engine::Node* effect, float x, float y);

    bool m_effectsPaused = false;
};

#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// The loading screen's picture: a background and an airship carrying one random tip, which
/// drifts left once the screen is fully shown.
class GameLoadingLayer : public engine::Layer {
public:
    static constexpr int kTipCount = 7;
    /// The tip of `index` (0 … 6); tip 0 for any other index.
    static const char* tip(int index);

    /// Autoreleased layer with a tip chosen by the percent draw; null when its art is missing.
    static GameLoadingLayer* layer();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    engine::Sprite* getAirship() const { return m_airship; }
    engine::LabelTTF* getTipLabel() const { return m_tipLabel; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameLoadingLayer"; }

private:
    engine::Sprite* m_airship = nullptr;  // a child, held by the tree
    engine::LabelTTF* m_tipLabel = nullptr;
    int m_tipIndex = 0;
};

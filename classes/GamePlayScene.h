#pragma once

#include "engine/scene/Scene.h"

class GamePlayLayer;

/// The play screen: one GamePlayLayer at z-order 0 and nothing else.
class GamePlayScene : public engine::Scene {
public:
    /// Autoreleased scene with a new round, or nullptr when the layer cannot be made.
    static GamePlayScene* scene();
    bool init() override;
    GamePlayLayer* getPlayLayer() const { return m_layer; }
    const char* className() const override { return "GamePlayScene"; }
    /// The pictures a round draws from (its background and field at the time of day a round now
    /// starts in, and an image of each page: the carrots, the play screen's own art, the pause
    /// menu, the tally after it): what a player on the home screen most likely needs next.
    static std::vector<std::string> roundImages();

private:
    GamePlayLayer* m_layer = nullptr;  // child, held by the tree
};

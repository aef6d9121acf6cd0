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
    /// An image of each page a round draws from (its field in every time of day, the carrots,
    /// the play screen's own art, the pause menu), and the tally after it: what a player on the
    /// home screen most likely needs next.
    static std::vector<std::string> roundImages();

private:
    GamePlayLayer* m_layer = nullptr;  // child, held by the tree
};

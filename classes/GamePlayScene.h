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

private:
    GamePlayLayer* m_layer = nullptr;  // child, held by the tree
};

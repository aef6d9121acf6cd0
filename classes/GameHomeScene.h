#pragma once

#include "engine/scene/Scene.h"

class GameHomeLayer;

/// The home screen: a scene with one GameHomeLayer.
class GameHomeScene : public engine::Scene {
public:
    /// A new home screen (autoreleased), or nullptr when its layer cannot be made.
    static GameHomeScene* scene();
    GameHomeLayer* getHomeLayer() const { return m_layer; }
    const char* className() const override { return "GameHomeScene"; }

private:
    GameHomeLayer* m_layer = nullptr;  // the one child
};

#pragma once

#include "engine/scene/Scene.h"

class GameItemTeachingLayer;

/// The item tutorial (the snail and its random items): a scene whose only child is its
/// GameItemTeachingLayer.
class GameItemTeachingScene : public engine::Scene {
public:
    /// Autoreleased tutorial; with `playAfterwards` it cannot be left early and leads into
    /// play when it ends. nullptr when the layer cannot be made.
    static GameItemTeachingScene* scene(bool playAfterwards);
    using Scene::init;
    bool init(bool playAfterwards);
    GameItemTeachingLayer* getTeachingLayer() const { return m_layer; }
    const char* className() const override { return "GameItemTeachingScene"; }

private:
    GameItemTeachingLayer* m_layer = nullptr;  // the child, held by the tree
};

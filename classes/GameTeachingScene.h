#pragma once

#include "engine/scene/Scene.h"

class GameTeachingLayer;

/// The basic pulling tutorial: a scene whose only child is its GameTeachingLayer.
class GameTeachingScene : public engine::Scene {
public:
    /// Autoreleased tutorial; with `playAfterwards` it cannot be left early and leads into
    /// play when it ends. nullptr when the layer cannot be made.
    static GameTeachingScene* scene(bool playAfterwards);
    using Scene::init;
    bool init(bool playAfterwards);
    GameTeachingLayer* getTeachingLayer() const { return m_layer; }
    const char* className() const override { return "GameTeachingScene"; }

private:
    GameTeachingLayer* m_layer = nullptr;  // the child, held by the tree
};

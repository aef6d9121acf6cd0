#pragma once

#include "engine/scene/Scene.h"

class GameTimeTeachingLayer;

/// The time-item tutorial (single and double taps on the add-time item): a scene whose only child
/// is its GameTimeTeachingLayer.
class GameTimeTeachingScene : public engine::Scene {
public:
    /// Autoreleased tutorial; with `playAfterwards` it cannot be left early and leads into
    /// play when it ends. nullptr when the layer cannot be made.
    static GameTimeTeachingScene* scene(bool playAfterwards);
    using Scene::init;
    bool init(bool playAfterwards);
    GameTimeTeachingLayer* getTeachingLayer() const { return m_layer; }
    const char* className() const override { return "GameTimeTeachingScene"; }

private:
    GameTimeTeachingLayer* m_layer = nullptr;  // the child, held by the tree
};

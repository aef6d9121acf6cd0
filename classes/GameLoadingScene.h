#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

/// The short interlude between a finished tutorial and the round after it: a tip on an
/// airship, and after 4 s the scene it was given, behind the transition mask.
class GameLoadingScene : public engine::Scene {
public:
    /// Seconds the loading screen shows before it changes.
    static constexpr float kShowTime = 4;

    /// Autoreleased loading scene that changes to `next` (retained until it is destroyed);
    /// null when `next` is null or the layer cannot be made.
    static GameLoadingScene* scene(engine::Scene* next);
    /// Replaces the running scene with the next one behind the transition mask.
    void replaceToNextScene();

    engine::Scene* getNextScene() const { return m_next.get(); }
    const char* className() const override { return "GameLoadingScene"; }
    /// Also cleans up the next scene when it never ran (the loading screen was replaced
    /// before it changed): its actions, started while it waited, hold its nodes otherwise.
    void cleanup() override;

private:
    engine::Ref<engine::Scene> m_next;
};

#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

/// Base of scene changes that animate: holds the incoming scene, the outgoing scene (the
/// running one when the transition is made) and a duration.
///
/// Handed to Director::replaceScene. When it enters, the incoming scene enters too and
/// touch dispatch is switched off; the outgoing scene keeps running (it has been told
/// onExitTransitionDidStart) until finish(). finish() makes the incoming scene the
/// running one at the director's next scene switch (later in the same frame when called
/// from an action or selector); the transition then exits: touch dispatch goes back on,
/// the outgoing scene exits and is cleaned up, the incoming one gets
/// onEnterTransitionDidFinish, and the transition is cleaned up and released.
/// Draws the outgoing scene, then the incoming one.
class TransitionScene : public Scene {
public:
    /// Autoreleased transition to `scene` lasting `duration` seconds, or nullptr when
    /// `scene` is null or already running.
    static TransitionScene* create(float duration, Scene* scene);
    /// Sets up the transition to `scene` (retained) from the running scene (retained).
    virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    /// Seconds.
    float getDuration() const { return m_duration; }

    /// Hides the outgoing scene and shows the incoming one.
    void hideOutShowIn();
    /// Ends the transition: the incoming scene becomes the running scene.
    virtual void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    const char* className() const override { return "TransitionScene"; }

protected:
    /// When true (the default) the incoming scene is drawn over the outgoing one.
    bool m_inSceneOnTop = true;

private:
    Ref<Scene> m_inScene;
    Ref<Scene> m_outScene;
    float m_duration = 0;
};

}  // namespace engine

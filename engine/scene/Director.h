#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class ActionManager;
class FrameRenderer;
class LifecycleListener;
class Scene;
class Scheduler;
class TouchDispatcher;

/// How the design area maps onto the window. Exact fit stretches it over the whole window
/// in both directions (the phone's choice); show-all scales it to fit without distortion,
/// centred, with the rest of the window left as bars (desktop windows of any shape).
enum class ResolutionPolicy { ExactFit, ShowAll };

/// Runs one scene and the frame loop; owns the scheduler, the action manager and the touch
/// dispatcher. One per process, reached through getInstance(); it lives until the process
/// ends. Everything here runs on the main thread.
class Director {
public:
    static constexpr float kDefaultDesignWidth = 640;
    static constexpr float kDefaultDesignHeight = 1136;

    /// The process-wide director, created on first use.
    static Director* getInstance();

    /// Makes `scene` (retained) the running scene and enters it at once. Only when no
    /// scene runs yet; otherwise it behaves as replaceScene.
    void runWithScene(Scene* scene);
    /// Schedules `scene` (retained) to replace the running one in the next mainLoop, after
    /// that frame's actions and selectors and before it is drawn (so a change asked for
    /// from a callback takes effect in the same frame): the old scene gets
    /// onExitTransitionDidStart, onExit and cleanup and is released (unless `scene` is a transition
    /// that still holds it); the new one gets onEnter and onEnterTransitionDidFinish (a transition
    /// scene gives the latter to its incoming scene when it finishes). A scene still waiting
    /// from an earlier call is dropped and, as it never ran, cleaned up (a transition with its
    /// incoming scene, not the running one it would have left), unless `scene` takes it over.
    void replaceScene(Scene* scene);
    /// The scene that runs now (not retained by the caller), or nullptr.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    /// The scene waiting to become the running one at the next frame, or nullptr.
    Scene* getNextScene() const { return m_nextScene.get(); }

    /// One frame of `dt` seconds: the action manager, then the scheduler (both called
    /// directly, both with the scheduler's time scale), the pending scene change, drawing
    /// through the renderer if one is set, LifecycleListener::onFrameEnd, then the
    /// autorelease pool drains. Does nothing while the animation is stopped.
    void mainLoop(float dt);
    /// Draws the running scene through the renderer as it stands, without moving time on:
    /// mainLoop's drawing, and how a host gets the pixels of a frame it drew without them.
    void drawScene();
    /// Ends the running scene (exit and cleanup) and tells the listeners onExit.
    void end();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }

    /// Window size in design points (the design size).
    Size getWinSize() const { return m_designSize; }
    /// Visible part of the design area; the whole design area under exact fit.
    Size getVisibleSize() const { return m_designSize; }
    /// Bottom-left of the visible area in design points; (0, 0) under exact fit.
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    /// Sets the design size in points (default 640 × 1136) and how it fits the window.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// Sets the window size in pixels (defaults to the design size).
    void setFrameSize(float pixelWidth, float pixelHeight);
    Size getFrameSize() const { return m_frameSize; }
    /// The part of the window the design area is drawn into, in window pixels with the origin
    /// at the bottom left: the whole window under exact fit, the centred fit under show-all.
    Rect getViewport() const;
    /// Converts a window point in pixels (origin top left, y down) to design points
    /// (origin bottom left, y up), through the same fit the picture is drawn with. For hosts
    /// feeding touches.
    Vec2 convertToDesign(Vec2 pixelPoint) const;

    /// Seconds between frames the host should aim for (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    /// Stops the frame loop: mainLoop returns at once until startAnimation.
    void stopAnimation() { m_animationRunning = false; }
    void startAnimation() { m_animationRunning = true; }
    bool isAnimationRunning() const { return m_animationRunning; }

    /// Whether the renderer draws the frame statistics (off at start).
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    /// Sets what frames are drawn through; not retained (nullptr: no drawing, as in pure
    /// logic tests). The renderer must outlive its registration.
    void setRenderer(FrameRenderer* renderer) { m_renderer = renderer; }
    FrameRenderer* getRenderer() const { return m_renderer; }

    /// Registers `listener` (not retained) for engine-wide events; registering twice has
    /// no further effect.
    void addLifecycleListener(LifecycleListener* listener);
    void removeLifecycleListener(LifecycleListener* listener);
    /// Called by Application when the app goes to the background / comes back.
    void notifyEnterBackground();
    void notifyEnterForeground();

    /// Frames run by mainLoop since start or reset.
    unsigned long getTotalFrames() const { return m_totalFrames; }
    /// The dt of the last frame, in seconds.
    float getDeltaTime() const { return m_deltaTime; }
    /// Seconds of engine time (sum of dt) since start or reset.
    double getTotalTime() const { return m_totalTime; }

    /// For tests: ends and releases the scenes, clears the scheduler, the actions, the
    /// touch dispatcher and the listeners, restores the defaults and drains the pool.
    void reset();

private:
    Director();
    void setNextScene();
    void discardNextScene(Scene* replacement);
    void releaseScene(Ref<Scene>& scene);

    Ref<Scheduler> m_scheduler;
    Ref<ActionManager> m_actionManager;
    Ref<TouchDispatcher> m_touchDispatcher;
    Ref<Scene> m_runningScene;
    Ref<Scene> m_nextScene;
    FrameRenderer* m_renderer = nullptr;
    std::vector<LifecycleListener*> m_listeners;

    Size m_designSize{kDefaultDesignWidth, kDefaultDesignHeight};
    Size m_frameSize{kDefaultDesignWidth, kDefaultDesignHeight};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    double m_animationInterval = 1.0 / 60;
    bool m_animationRunning = true;
    bool m_displayStats = false;
    unsigned long m_totalFrames = 0;
    float m_deltaTime = 0;
    double m_totalTime = 0;
};

}  // namespace engine

/*
 * Runs the frame loop and moves the program from one scene to the next. A requested scene waits in
 * m_nextScene until mainLoop has advanced actions and scheduler; setNextScene then swaps it in
 * before drawing, while runWithScene enters a scene directly only when none runs or waits. Both
 * end and reset tear scenes down through releaseScene. Window pixels and design points meet in
 * getViewport, whose mapping convertToDesign reverses for touches.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LifecycleListener.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/FrameRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/system/DeviceClock.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes that die during static destruction still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

// None of these three constructors may call getInstance: its static is still being initialised
// here, and re-entering that is undefined behaviour.
Director::Director()
    : m_scheduler(adopt(new Scheduler())),
      m_actionManager(adopt(new ActionManager())),
      m_touchDispatcher(adopt(new TouchDispatcher())) {}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("Director::runWithScene: scene is null");
        return;
    }
    if (m_runningScene || m_nextScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    // onEnter may call back into the director, for instance end(), so the second step runs only if
    // this scene is still the running one.
    if (m_runningScene.get() == scene && scene->isRunning()) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("Director::replaceScene: scene is null");
        return;
    }
    // Must come before the assignment, since discardNextScene reads the waiting scene from
    // m_nextScene. Asking again for the same scene cleans nothing up.
    if (m_nextScene && m_nextScene.get() != scene) discardNextScene(scene);
    m_nextScene = scene;
}

void Director::discardNextScene(Scene* replacement) {
    // The action manager holds every node with actions, so the actions a scene's nodes started
    // while it was made would keep them alive for good if it were only released.
    Scene* dropped = m_nextScene.get();
    // A finished transition's incoming scene (running already) or the running scene itself is
    // not dropped; nor is one the replacement goes on to show.
    if (dropped->isRunning() || dropped == m_runningScene.get()) return;
    // A transition may wrap the scene already waiting: after replaceScene(A), a transition with A
    // as its incoming scene gives kept == A, so A keeps its actions.
    auto* into = dynamic_cast<TransitionScene*>(replacement);
    Scene* kept = into ? into->getInScene() : replacement;
    if (dropped == kept) return;
    // The qualified call below bypasses virtual dispatch, so only the base cleanup runs and the
    // incoming scene is judged separately.
    if (auto* transition = dynamic_cast<TransitionScene*>(dropped)) {
        // Its outgoing scene is the running one, which the next change ends as usual.
        transition->Scene::cleanup();
        Scene* incoming = transition->getInScene();
        if (incoming && incoming != kept && !incoming->isRunning()) incoming->cleanup();
        return;
    }
    dropped->cleanup();
}

void Director::setNextScene() {
    // Emptying m_nextScene first means a replaceScene made from the callbacks below is kept for
    // the next frame. The two locals keep both scenes alive until the change is over.
    Ref<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    Ref<Scene> old = std::move(m_runningScene);
    // The new scene is already the running one while the old one exits, so code called
    // from those exits (and from a transition's entry-finished step) sees where it is.
    m_runningScene = next;
    if (old && old != next) {
        // A transition holds the running scene as its outgoing scene and ends it itself.
        bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
        if (!nextIsTransition && old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (!nextIsTransition) old->cleanup();
    }
    // Skips entry when an exit callback has already changed the running scene, and when the scene
    // runs already, as a finished transition's incoming scene does.
    if (m_runningScene == next && !next->isRunning()) {
        next->onEnter();
        if (m_runningScene == next && next->isRunning()) next->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (!m_animationRunning) return;
    m_deltaTime = dt;
    m_totalTime += dt;
    ++m_totalFrames;
    DeviceClock::getInstance().advance(dt);

    // The manager is handed scaled time: with a time scale of 0.5 and dt 0.02, actions advance by
    // 0.01. m_totalTime above adds the unscaled dt.
    m_actionManager->update(dt * m_scheduler->getTimeScale());
    m_scheduler->update(dt);
    if (m_nextScene) setNextScene();

    drawScene();

    // Callbacks may add or remove listeners, so the loop walks a copy. The lookup skips a listener
    // that an earlier callback removed, whose pointer may no longer be valid; one added now waits
    // for the next frame.
    std::vector<LifecycleListener*> listeners = m_listeners;
    for (LifecycleListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onFrameEnd();
    }
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    if (!m_renderer) return;
    m_renderer->beginFrame();
    if (m_runningScene) {
        // Keeps the scene alive if code run by the visit makes the director let go of it.
        Ref<Scene> scene = m_runningScene;
        scene->visit(m_renderer->renderer(), AffineTransform::identity());
    }
    m_renderer->endFrame();
}

// The caller's field is emptied before the callbacks, so a nested end() finds nothing there and
// the scene is not torn down twice. Cleanup also runs for a scene that is not running.
void Director::releaseScene(Ref<Scene>& scene) {
    Ref<Scene> held = std::move(scene);
    scene = nullptr;
    if (!held) return;
    if (held->isRunning()) {
        held->onExitTransitionDidStart();
        held->onExit();
    }
    held->cleanup();
}

void Director::end() {
    // A next scene that is already running is the incoming scene of a finished transition.
    Ref<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    releaseScene(m_runningScene);
    if (next && next->isRunning()) releaseScene(next);
    std::vector<LifecycleListener*> listeners = m_listeners;
    for (LifecycleListener* listener : listeners) listener->onExit();
    // When end() is called inside a frame, that frame still completes, because mainLoop tests the
    // flag only on entry.
    stopAnimation();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated comparison so that NaN is refused too. A refused call changes neither
    // size nor policy.
    if (!(width > 0) || !(height > 0)) {
        ENGINE_LOG_ERROR("Director::setDesignResolutionSize: bad size %g x %g", width, height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

void Director::setFrameSize(float pixelWidth, float pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        ENGINE_LOG_ERROR("Director::setFrameSize: bad size %g x %g", pixelWidth, pixelHeight);
        return;
    }
    m_frameSize = Size(pixelWidth, pixelHeight);
}

Rect Director::getViewport() const {
    if (m_policy == ResolutionPolicy::ExactFit)
        return Rect(0, 0, m_frameSize.width, m_frameSize.height);
    // The smaller ratio makes both dimensions fit. A 640 x 1136 design in a 1280 x 1136 window has
    // ratios 2 and 1, so scale is 1 and the viewport starts at x = 320.
    float scale =
        std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    float width = m_designSize.width * scale;
    float height = m_designSize.height * scale;
    return Rect((m_frameSize.width - width) / 2, (m_frameSize.height - height) / 2, width, height);
}

Vec2 Director::convertToDesign(Vec2 pixelPoint) const {
    Rect viewport = getViewport();
    float sx = m_designSize.width / viewport.size.width;
    float sy = m_designSize.height / viewport.size.height;
    // Flips y before the viewport origin is subtracted. In that same window, pixel (640, 0)
    // becomes (320, 1136), the top centre; a point on the left bar gets a negative x, as nothing
    // is clamped.
    float fromBottom = m_frameSize.height - pixelPoint.y;
    return Vec2((pixelPoint.x - viewport.origin.x) * sx, (fromBottom - viewport.origin.y) * sy);
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        ENGINE_MISUSE("Director::setAnimationInterval: bad interval %g", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::addLifecycleListener(LifecycleListener* listener) {
    if (!listener) return;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Director::removeLifecycleListener(LifecycleListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

void Director::notifyEnterBackground() {
    std::vector<LifecycleListener*> listeners = m_listeners;
    for (LifecycleListener* listener : listeners) listener->onEnterBackground();
}

void Director::notifyEnterForeground() {
    std::vector<LifecycleListener*> listeners = m_listeners;
    for (LifecycleListener* listener : listeners) listener->onEnterForeground();
}

// Scenes go first, so their exit callbacks still find the dispatcher, action manager and scheduler
// in place; whatever remains in those is then cleared. Listeners are dropped without onExit,
// unlike in end().
void Director::reset() {
    Ref<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    releaseScene(m_runningScene);
    if (next && next->isRunning()) releaseScene(next);
    next = nullptr;
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->cancelAllTouches();
    m_touchDispatcher->setDispatchEvents(true);
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_scheduler->setTimeScale(1);
    m_renderer = nullptr;
    m_listeners.clear();
    m_designSize = Size(kDefaultDesignWidth, kDefaultDesignHeight);
    m_frameSize = m_designSize;
    m_policy = ResolutionPolicy::ExactFit;
    m_animationInterval = 1.0 / 60;
    m_animationRunning = true;
    m_displayStats = false;
    m_totalFrames = 0;
    m_deltaTime = 0;
    m_totalTime = 0;
    AutoreleasePool::current().drain();
}

}  // namespace engine

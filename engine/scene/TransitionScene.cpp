/*
 * Drives two retained scenes from the transition's own lifecycle calls, as neither is added as its
 * child. Init captures both, onEnter enters the incoming one, finish asks the director to switch,
 * and onExit and cleanup settle the scenes that do not stay. Those last two tell a completed
 * change from an interrupted one by whether the director's running scene is the incoming one.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createAutoreleasedBy<TransitionScene>(&TransitionScene::initWithDuration, duration,
                                                 scene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("TransitionScene: incoming scene is null");
        return false;
    }
    if (!Scene::init()) return false;
    Scene* running = Director::getInstance()->getRunningScene();
    // isRunning also catches a scene entered without being the director's running one, such as the
    // incoming scene of a transition in progress.
    if (scene == running || scene->isRunning()) {
        ENGINE_MISUSE("TransitionScene: incoming scene is already running");
        return false;
    }
    m_duration = duration;
    m_inScene = scene;
    // Null when no scene is running, hence the checks on m_outScene below.
    m_outScene = running;
    return true;
}

void TransitionScene::hideOutShowIn() {
    m_inScene->setVisible(true);
    if (m_outScene) m_outScene->setVisible(false);
}

void TransitionScene::finish() {
    // Subclasses move and scale the two scenes; the incoming one takes over as it stands
    // at rest.
    m_inScene->setVisible(true);
    m_inScene->setPosition(Vec2(0, 0));
    m_inScene->setScale(1);
    m_inScene->setRotation(0);
    if (m_outScene) {
        m_outScene->setVisible(false);
        m_outScene->setPosition(Vec2(0, 0));
        m_outScene->setScale(1);
        m_outScene->setRotation(0);
    }
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    dispatcher->setDispatchEvents(true);
    // The isRunning check keeps a scene that has already exited from exiting twice.
    if (m_outScene && m_outScene->isRunning()) m_outScene->onExit();
    // The incoming scene was entered in onEnter, so a completed change owes it only this last
    // call.
    if (Director::getInstance()->getRunningScene() == m_inScene.get()) {
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning()) {
        // Cut short by another scene change: the incoming scene never takes over.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_outScene) m_outScene->cleanup();
    // After a completed change the incoming scene is live, and cleaning it up would stop its
    // actions and selectors.
    if (Director::getInstance()->getRunningScene() != m_inScene.get()) m_inScene->cleanup();
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& transform) {
    Scene* first = m_inSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* second = m_inSceneOnTop ? m_inScene.get() : m_outScene.get();
    if (first) first->visit(renderer, transform);
    if (second) second->visit(renderer, transform);
}

}  // namespace engine

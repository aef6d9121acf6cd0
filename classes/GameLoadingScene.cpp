#include "GameLoadingScene.h"

#include "GameLoadingLayer.h"
#include "GameSceneFlow.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

using namespace engine;

GameLoadingScene* GameLoadingScene::scene(Scene* next) {
    if (!next) {
        ENGINE_LOG_ERROR("GameLoadingScene: no scene to change to");
        return nullptr;
    }
    GameLoadingLayer* layer = GameLoadingLayer::layer();
    if (!layer) return nullptr;
    auto* loading = createAutoreleased<GameLoadingScene>();
    loading->m_next = next;
    loading->addChild(layer);
    loading->runAction(Sequence::create(
        DelayTime::create(kShowTime),
        CallFunc::create(loading, callfunc_selector(GameLoadingScene::replaceToNextScene))));
    return loading;
}

void GameLoadingScene::replaceToNextScene() { GameSceneFlow::replaceWithMask(m_next.get()); }

void GameLoadingScene::cleanup() {
    Scene::cleanup();
    // Once handed over the next scene runs (or its transition cleans it); only one that never
    // left here is ours to clean.
    if (m_next && !m_next->isRunning() &&
        Director::getInstance()->getRunningScene() != m_next.get())
        m_next->cleanup();
}

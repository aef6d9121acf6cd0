#include "GameLoadingScene.h"

#include "GameLoadingLayer.h"
#include "GameSceneFlow.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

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

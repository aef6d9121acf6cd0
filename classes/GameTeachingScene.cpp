/*
 * Wraps one GameTeachingLayer in a scene; init fails without that layer, so m_layer is set in
 * every scene that initialised.
 */
#include "GameTeachingScene.h"

#include "GameTeachingLayer.h"

GameTeachingScene* GameTeachingScene::scene(bool playAfterwards) {
    return engine::createAutoreleased<GameTeachingScene>(playAfterwards);
}

bool GameTeachingScene::init(bool playAfterwards) {
    if (!Scene::init()) return false;
    m_layer = GameTeachingLayer::layer(playAfterwards);
    if (!m_layer) return false;
    addChild(m_layer);
    return true;
}

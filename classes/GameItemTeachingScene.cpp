/*
 * Passes playAfterwards through to a single child layer and fails init when that layer cannot be
 * made, so a scene that initialised has one.
 */
#include "GameItemTeachingScene.h"

#include "GameItemTeachingLayer.h"

GameItemTeachingScene* GameItemTeachingScene::scene(bool playAfterwards) {
    return engine::createAutoreleased<GameItemTeachingScene>(playAfterwards);
}

bool GameItemTeachingScene::init(bool playAfterwards) {
    if (!Scene::init()) return false;
    m_layer = GameItemTeachingLayer::layer(playAfterwards);
    if (!m_layer) return false;
    addChild(m_layer);
    return true;
}

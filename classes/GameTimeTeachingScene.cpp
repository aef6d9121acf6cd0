/*
 * Builds the tutorial scene: init makes the layer and adds it as a child, and without a layer the
 * scene's set-up fails too.
 */
#include "GameTimeTeachingScene.h"

#include "GameTimeTeachingLayer.h"

GameTimeTeachingScene* GameTimeTeachingScene::scene(bool playAfterwards) {
    return engine::createAutoreleased<GameTimeTeachingScene>(playAfterwards);
}

bool GameTimeTeachingScene::init(bool playAfterwards) {
    if (!Scene::init()) return false;
    m_layer = GameTimeTeachingLayer::layer(playAfterwards);
    if (!m_layer) return false;
    addChild(m_layer);
    return true;
}

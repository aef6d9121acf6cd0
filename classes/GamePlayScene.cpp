/*
 * Builds the play screen by making one play layer and adding it as its only child.
 */
#include "GamePlayScene.h"

#include "GamePlayLayer.h"

GamePlayScene* GamePlayScene::scene() { return engine::createAutoreleased<GamePlayScene>(); }

bool GamePlayScene::init() {
    if (!Scene::init()) return false;
    m_layer = GamePlayLayer::layer();
    if (!m_layer) return false;
    addChild(m_layer, 0);
    return true;
}

/*
 * Makes the layer before its scene, so a failed layer never leaves an empty scene.
 */
#include "GameHomeScene.h"

#include "GameHomeLayer.h"

GameHomeScene* GameHomeScene::scene() {
    GameHomeLayer* layer = GameHomeLayer::layer();
    if (!layer) return nullptr;
    auto* home = engine::createAutoreleased<GameHomeScene>();
    home->m_layer = layer;
    home->addChild(layer);
    return home;
}

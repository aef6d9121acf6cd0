/*
 * Builds the play screen by creating its layer and adding it as a child, and fails in init when
 * there is no layer, so that a scene without a round is not handed out.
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

engine::Scene* GamePlayScene::driverScene(const std::vector<std::string>& words,
                                          std::string& error) {
    if (!words.empty()) {
        error = "GamePlayScene takes no words";
        return nullptr;
    }
    return scene();
}

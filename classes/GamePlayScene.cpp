#include "GamePlayScene.h"

#include "GamePlayLayer.h"

GamePlayScene* GamePlayScene::scene() { return engine::createAutoreleased<GamePlayScene>(); }

std::vector<std::string> GamePlayScene::roundImages() {
    return {"carrot_1001.png",      "hole_back_morning.png", "bottle_morning.png",
            "bottle_evening.png",   "bottle_night.png",      "play_ui_pause_back_2.png",
            "item_1001_detail.png", "score_album.png"};
}

bool GamePlayScene::init() {
    if (!Scene::init()) return false;
    m_layer = GamePlayLayer::layer();
    if (!m_layer) return false;
    addChild(m_layer, 0);
    return true;
}

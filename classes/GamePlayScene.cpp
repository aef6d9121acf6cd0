#include "GamePlayScene.h"

#include "GameArt.h"
#include "GamePlayLayer.h"
#include "GamePlayTime.h"

GamePlayScene* GamePlayScene::scene() { return engine::createAutoreleased<GamePlayScene>(); }

std::vector<std::string> GamePlayScene::roundImages() {
    // The field and its background picture of the time of day a round now starts in.
    const GamePlayTimeType now = currentGamePlayTimeType();
    return {GameArt::timeOfDayImage("front_", now, ".jpg"),
            "carrot_1001.png",
            "hole_back_morning.png",
            GameArt::timeOfDayImage("bottle_", now),
            "play_ui_pause_back_2.png",
            "item_1001_detail.png",
            "score_album.png"};
}

bool GamePlayScene::init() {
    if (!Scene::init()) return false;
    m_layer = GamePlayLayer::layer();
    if (!m_layer) return false;
    addChild(m_layer, 0);
    return true;
}

#include "GameDriverScenes.h"

#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GameScoreScene.h"
#include "engine/automation/DriverScenes.h"

// One line per screen; a factory that takes words checks them and says what it expects.
void registerGameDriverScenes() {
    engine::registerDriverScene("GameScoreScene", GameScoreScene::driverScene);
    engine::registerDriverScene("GameLocalRankingLayer", GameLocalRankingLayer::driverScene);
    engine::registerDriverScene("GameLotteryLayer", GameLotteryLayer::driverScene);
}

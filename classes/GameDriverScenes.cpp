#include "GameDriverScenes.h"

#include "GameAlbumLayer.h"
#include "GameHomeScene.h"
#include "GameLoadingScene.h"
#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GamePlayScene.h"
#include "GameScoreScene.h"
#include "engine/automation/DriverScenes.h"

using engine::Scene;
using Words = std::vector<std::string>;

// One line per screen; a factory that takes words checks them and says what it expects.
void registerGameDriverScenes() {
    engine::registerDriverScene("GameHomeScene",
                                [](const Words& words, std::string& error) -> Scene* {
                                    if (!words.empty())
                                        return error = "GameHomeScene takes no words", nullptr;
                                    return GameHomeScene::scene();
                                });
    engine::registerDriverScene(
        "GameLoadingScene", [](const Words& words, std::string& error) -> Scene* {
            // The next scene is another registered screen with its own words (home by default).
            Words rest = words.size() > 1 ? Words(words.begin() + 1, words.end()) : Words();
            Scene* next =
                engine::makeDriverScene(words.empty() ? "GameHomeScene" : words[0], rest, error);
            return next ? GameLoadingScene::scene(next) : nullptr;
        });
    engine::registerDriverScene("GamePlayScene", GamePlayScene::driverScene);
    engine::registerDriverScene("GameScoreScene", GameScoreScene::driverScene);
    engine::registerDriverScene("GameLocalRankingLayer", GameLocalRankingLayer::driverScene);
    engine::registerDriverScene("GameLotteryLayer", GameLotteryLayer::driverScene);
    engine::registerDriverScene("GameAlbumLayer", GameAlbumLayer::driverScene);
}

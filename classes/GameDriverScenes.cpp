/*
 * Gives the automation driver a way to open each registered screen directly by name. A factory
 * takes the words that follow the name, checks them, and returns a scene, or null when it cannot
 * make one. The tutorials share one templated factory, the loading screen calls back into the same
 * registry for the scene it leads to, and the remaining screens except home supply their own
 * driverScene function.
 */
#include "GameDriverScenes.h"

#include <string>
#include <vector>

#include "GameAlbumLayer.h"
#include "GameHomeScene.h"
#include "GameItemTeachingScene.h"
#include "GameLoadingScene.h"
#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GamePlayScene.h"
#include "GameScoreScene.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingScene.h"
#include "engine/automation/DriverScenes.h"

using engine::Scene;
using Words = std::vector<std::string>;

namespace {

// A tutorial takes no word, or the one word "play" for its play-afterwards flag.
template <class TeachingScene>
engine::DriverSceneFactory teachingFactory() {
    return [](const Words& words, std::string& error) -> Scene* {
        // No word passes and gives false below; "play" gives true. A different word, or two words,
        // sets the error and stops here.
        if (words.size() > 1 || (words.size() == 1 && words[0] != "play")) {
            error = "expected no word or \"play\"";
            return nullptr;
        }
        return TeachingScene::scene(!words.empty());
    };
}

}  // namespace

// One line per screen; a factory that takes words checks them and says what it expects.
void registerGameDriverScenes() {
    engine::registerDriverScene("GameHomeScene",
                                [](const Words& words, std::string& error) -> Scene* {
                                    // The comma operator first stores the message and then yields
                                    // the null that is returned.
                                    if (!words.empty())
                                        return error = "GameHomeScene takes no words", nullptr;
                                    return GameHomeScene::scene();
                                });
    engine::registerDriverScene(
        "GameLoadingScene", [](const Words& words, std::string& error) -> Scene* {
            // The next scene is another registered screen with its own words (home by default).
            Words rest = words.size() > 1 ? Words(words.begin() + 1, words.end()) : Words();
            // For example, the words "GameScoreScene a b" make the score scene with the words "a
            // b", while no words make the home scene with none.
            Scene* next =
                engine::makeDriverScene(words.empty() ? "GameHomeScene" : words[0], rest, error);
            // Without a next scene there is nothing to load towards, so the null is passed on.
            return next ? GameLoadingScene::scene(next) : nullptr;
        });
    engine::registerDriverScene("GamePlayScene", GamePlayScene::driverScene);
    engine::registerDriverScene("GameScoreScene", GameScoreScene::driverScene);
    engine::registerDriverScene("GameLocalRankingLayer", GameLocalRankingLayer::driverScene);
    engine::registerDriverScene("GameLotteryLayer", GameLotteryLayer::driverScene);
    engine::registerDriverScene("GameAlbumLayer", GameAlbumLayer::driverScene);
    engine::registerDriverScene("GameTeachingScene", teachingFactory<GameTeachingScene>());
    engine::registerDriverScene("GameItemTeachingScene", teachingFactory<GameItemTeachingScene>());
    engine::registerDriverScene("GameTimeTeachingScene", teachingFactory<GameTimeTeachingScene>());
}

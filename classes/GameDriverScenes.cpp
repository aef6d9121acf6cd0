#include "GameDriverScenes.h"

#include <string>
#include <vector>

#include "GameAlbumLayer.h"
#include "GameHomeLayer.h"
#include "GameHomeScene.h"
#include "GameLocalRankingLayer.h"
#include "GameLotteryLayer.h"
#include "GameSceneFlow.h"
#include "GameTypes.h"
#include "engine/actions/Actions.h"
#include "engine/automation/DriverScenes.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Scene.h"

using engine::Scene;
using Words = std::vector<std::string>;

namespace {

// A screen that takes no words.
engine::DriverSceneFactory plainFactory(const char* name, Scene* (*make)()) {
    return [name, make](const Words& words, std::string& error) -> Scene* {
        if (!words.empty()) return error = std::string(name) + " takes no words", nullptr;
        return make();
    };
}

// A tutorial takes no word, or the one word "play" for its play-afterwards flag.
engine::DriverSceneFactory teachingFactory(GameSceneFlow::Teaching teaching) {
    return [teaching](const Words& words, std::string& error) -> Scene* {
        if (words.size() > 1 || (words.size() == 1 && words[0] != "play")) {
            error = "expected no word or \"play\"";
            return nullptr;
        }
        return GameSceneFlow::newTeachingScene(teaching, !words.empty());
    };
}

// A popup shown over an empty scene, as it stands on the screen that opens it.
template <class Popup>
engine::DriverSceneFactory popupFactory(const char* name, Popup* (*make)()) {
    return [name, make](const Words& words, std::string& error) -> Scene* {
        if (!words.empty()) return error = std::string(name) + " takes no words", nullptr;
        Popup* popup = make();
        if (!popup) return error = std::string(name) + " could not be set up", nullptr;
        Scene* scene = Scene::create();
        popup->showIn(scene);
        return scene;
    };
}

bool parseTotal(const std::string& word, unsigned& value) {
    if (word.empty() || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::stoull(word);
    if (parsed > 0xffffffffull) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

// `start GameScoreScene P S M W C X D [ID…]`: the seven totals in the order of GameRoundTotals,
// then the pulled carrot type IDs, where `card=ID` marks a first-gain card.
Scene* scoreScene(const Words& words, std::string& error) {
    static const char* const kNames[7] = {"pullScore",         "seedlingCount", "matureCount",
                                          "witherCount",       "cardCount",     "maxCombo",
                                          "gainedDiamondCount"};
    if (words.size() < 7) {
        error =
            "GameScoreScene takes seven totals (pullScore seedlingCount matureCount "
            "witherCount cardCount maxCombo gainedDiamondCount), then carrot type IDs "
            "and card=ID words";
        return nullptr;
    }
    unsigned totals[7];
    for (int k = 0; k < 7; ++k) {
        if (!parseTotal(words[k], totals[k])) {
            error = std::string("GameScoreScene: ") + kNames[k] +
                    " must be a whole number 0 ... 4294967295, not \"" + words[k] + "\"";
            return nullptr;
        }
    }
    engine::Array* carrots = engine::Array::create();
    engine::Dictionary* cards = engine::Dictionary::create();
    for (std::size_t i = 7; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("card=", 0) == 0)
            cards->setObject(engine::Bool::create(true), word.substr(5));
        else
            carrots->addObject(engine::String::create(word));
    }
    const GameRoundTotals round{totals[0], totals[1], totals[2], totals[3],
                                totals[4], totals[5], totals[6]};
    Scene* made = GameSceneFlow::newScoreScene(round, carrots, cards);
    if (!made) error = "GameScoreScene could not be set up";
    return made;
}

// The album opens over the home screen, which its close button returns to: the home opens it
// once it runs, as its album button does (the album adds itself to the running scene).
Scene* albumScene(const Words& words, std::string& error) {
    if (!words.empty()) return error = "GameAlbumLayer takes no words", nullptr;
    GameHomeScene* home = GameHomeScene::scene();
    if (!home) return error = "GameAlbumLayer: the home screen under it cannot be made", nullptr;
    home->runAction(
        engine::CallFunc::create([home] { home->getHomeLayer()->albumButtonDown(nullptr); }));
    return home;
}

GameLotteryLayer* lotteryPopup() { return GameLotteryLayer::layer(true); }

}  // namespace

// One line per screen; a factory that takes words checks them and says what it expects.
void registerGameDriverScenes() {
    engine::registerDriverScene("GameHomeScene",
                                plainFactory("GameHomeScene", GameSceneFlow::newHomeScene));
    engine::registerDriverScene(
        "GameLoadingScene", [](const Words& words, std::string& error) -> Scene* {
            // The next scene is another registered screen with its own words (home by default).
            Words rest = words.size() > 1 ? Words(words.begin() + 1, words.end()) : Words();
            Scene* next =
                engine::makeDriverScene(words.empty() ? "GameHomeScene" : words[0], rest, error);
            return next ? GameSceneFlow::newLoadingScene(next) : nullptr;
        });
    engine::registerDriverScene("GamePlayScene",
                                plainFactory("GamePlayScene", GameSceneFlow::newPlayScene));
    engine::registerDriverScene("GameScoreScene", scoreScene);
    engine::registerDriverScene(
        "GameLocalRankingLayer",
        popupFactory("GameLocalRankingLayer", GameLocalRankingLayer::localRankingLayer));
    engine::registerDriverScene("GameLotteryLayer", popupFactory("GameLotteryLayer", lotteryPopup));
    engine::registerDriverScene("GameAlbumLayer", albumScene);
    engine::registerDriverScene("GameTeachingScene",
                                teachingFactory(GameSceneFlow::Teaching::Basic));
    engine::registerDriverScene("GameItemTeachingScene",
                                teachingFactory(GameSceneFlow::Teaching::Item));
    engine::registerDriverScene("GameTimeTeachingScene",
                                teachingFactory(GameSceneFlow::Teaching::Time));
}

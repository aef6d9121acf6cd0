#include "GameDriverScenes.h"

#include <string>
#include <vector>

#include "GameItemTeachingScene.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingScene.h"
#include "engine/automation/DriverScenes.h"

namespace {

// A tutorial takes no word, or the one word "play" for its play-afterwards flag.
template <class TeachingScene>
engine::DriverSceneFactory teachingFactory() {
    return [](const std::vector<std::string>& words, std::string& error) -> engine::Scene* {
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
    engine::registerDriverScene("GameTeachingScene", teachingFactory<GameTeachingScene>());
    engine::registerDriverScene("GameItemTeachingScene", teachingFactory<GameItemTeachingScene>());
    engine::registerDriverScene("GameTimeTeachingScene", teachingFactory<GameTimeTeachingScene>());
}

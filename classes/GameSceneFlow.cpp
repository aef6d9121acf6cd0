#include "GameSceneFlow.h"

#include "GameHomeScene.h"
#include "GameItemTeachingScene.h"
#include "GameLoadingScene.h"
#include "GameLotteryLayer.h"
#include "GamePlayLayer.h"
#include "GamePlayScene.h"
#include "GamePlayUILayer.h"
#include "GameQuitLayer.h"
#include "GameScoreScene.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingScene.h"
#include "GameTransitionMask.h"
#include "GameTypes.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

using namespace engine;

namespace GameSceneFlow {

namespace {

SceneFactory& homeFactory() {
    static SceneFactory factory;
    return factory;
}

SceneFactory& playAfterLoadingFactory() {
    static SceneFactory factory;
    return factory;
}

// Every screen is made through here, so a screen that cannot be made is told one way.
Scene* made(Scene* scene, const char* what) {
    if (!scene) ENGINE_LOG_ERROR("GameSceneFlow: %s is not available", what);
    return scene;
}

const char* teachingName(Teaching teaching) {
    switch (teaching) {
        case Teaching::Basic: return "the basic tutorial";
        case Teaching::Item: return "the item tutorial";
        case Teaching::Time: return "the time tutorial";
    }
    return "a tutorial";
}

}  // namespace

void setHomeSceneFactory(SceneFactory factory) { homeFactory() = std::move(factory); }

void setPlayAfterLoadingSceneFactory(SceneFactory factory) {
    playAfterLoadingFactory() = std::move(factory);
}

Scene* newHomeScene() {
    return made(homeFactory() ? homeFactory()() : GameHomeScene::scene(), "the home screen");
}

Scene* newPlayScene() { return made(GamePlayScene::scene(), "the round"); }

Scene* newLoadingScene(Scene* next) {
    return next ? made(GameLoadingScene::scene(next), "the loading screen") : nullptr;
}

Scene* newPlayAfterLoadingScene() {
    if (playAfterLoadingFactory()) return made(playAfterLoadingFactory()(), "the loading screen");
    return newLoadingScene(newPlayScene());
}

Scene* newTeachingScene(Teaching teaching, bool playAfterwards) {
    Scene* scene = nullptr;
    switch (teaching) {
        case Teaching::Basic: scene = GameTeachingScene::scene(playAfterwards); break;
        case Teaching::Item: scene = GameItemTeachingScene::scene(playAfterwards); break;
        case Teaching::Time: scene = GameTimeTeachingScene::scene(playAfterwards); break;
    }
    return made(scene, teachingName(teaching));
}

Scene* newScoreScene(const GameRoundTotals& totals, Array* pulledCarrots,
                     Dictionary* firstGainCards) {
    return made(GameScoreScene::scene(totals.pullScore, totals.seedlingCount, totals.matureCount,
                                      totals.witherCount, totals.cardCount, totals.maxCombo,
                                      totals.gainedDiamondCount, pulledCarrots, firstGainCards),
                "the score screen");
}

void runFirstScene() {
    Scene* home = newHomeScene();
    Director::getInstance()->runWithScene(home ? home : Scene::create());
}

bool replaceWithMask(Scene* next) {
    if (!next) return false;
    Director::getInstance()->replaceScene(GameTransitionMask::create(kMaskDuration, next));
    return true;
}

namespace {

// The next screen is made behind the mask: its pictures decode on the workers while the mask
// closes (the mask draws it once they are in), so the frame of the tap decodes none, and the
// screen before keeps none of them decoded ahead.
template <typename Make>
bool changeTo(Make make) {
    Scene* next = nullptr;
    {
        TextureCache::PendingLoads later;
        next = make();
    }
    return replaceWithMask(next);
}

}  // namespace

bool goHome() { return changeTo(newHomeScene); }

bool goPlay() { return changeTo(newPlayScene); }

bool goPlayAfterLoading() { return changeTo(newPlayAfterLoadingScene); }

bool goTeaching(Teaching teaching, bool playAfterwards) {
    return changeTo([&] { return newTeachingScene(teaching, playAfterwards); });
}

bool goScore(const GameRoundTotals& totals, Array* pulledCarrots, Dictionary* firstGainCards) {
    return changeTo([&] { return newScoreScene(totals, pulledCarrots, firstGainCards); });
}

bool openLotteryIn(Node* parent, int zOrder) {
    GameLotteryLayer* lottery = GameLotteryLayer::layer(true);
    if (!parent || !lottery) {
        ENGINE_LOG_ERROR("GameSceneFlow: the lottery wheel could not be opened");
        return false;
    }
    lottery->showIn(parent);
    parent->reorderChild(lottery, zOrder);
    return true;
}

bool pressBack() {
    Scene* running = Director::getInstance()->getRunningScene();
    // Mid-change of screen nothing is asked: the next screen is about to take over.
    if (!running || dynamic_cast<TransitionScene*>(running)) return false;
    // Back answers an open quit question as "stay", as a phone's dialog closes on Back.
    if (GameQuitLayer* question = GameQuitLayer::openInRunningScene()) {
        question->stayButtonDown(nullptr);
        return false;
    }
    if (auto* play = dynamic_cast<GamePlayScene*>(running)) {
        // The round decides: only a running round is paused (not one held by the count-down,
        // a popup or the pause menu itself).
        if (GamePlayLayer* layer = play->getPlayLayer()) layer->onPause();
        return false;
    }
    return dynamic_cast<GameHomeScene*>(running) != nullptr;
}

}  // namespace GameSceneFlow

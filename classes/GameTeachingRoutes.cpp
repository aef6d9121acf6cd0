/*
 * Supplies the tutorials with the scenes they leave for, from a replaceable factory or else the
 * game's own, and changes scenes behind the mask. It also passes the effect layer around as a
 * plain Node, so callers need not know its type.
 */
#include "GameTeachingRoutes.h"

#include "GameHomeScene.h"
#include "GameLoadingScene.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayScene.h"
#include "GameTransitionMask.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace GameTeachingRoutes {

namespace {

// A local static is built on first use, so a setter may run during another file's static
// initialisation.
SceneFactory& homeFactory() {
    static SceneFactory factory;
    return factory;
}

SceneFactory& playAfterwardsFactory() {
    static SceneFactory factory;
    return factory;
}

}  // namespace

void setHomeSceneFactory(SceneFactory factory) { homeFactory() = std::move(factory); }

void setPlayAfterwardsSceneFactory(SceneFactory factory) {
    playAfterwardsFactory() = std::move(factory);
}

Scene* homeScene() { return homeFactory() ? homeFactory()() : GameHomeScene::scene(); }

Scene* playAfterwardsScene() {
    if (playAfterwardsFactory()) return playAfterwardsFactory()();
    GamePlayScene* play = GamePlayScene::scene();
    // Without a round there is nothing to load, so null is passed on to replaceScene, which logs
    // it.
    return play ? GameLoadingScene::scene(play) : nullptr;
}

bool replaceScene(Scene* next, const char* what) {
    if (!next) {
        logMessage(LogLevel::Error, "%s is not available", what);
        return false;
    }
    GameTransitionMask* mask = GameTransitionMask::create(1.6f, next);
    if (!mask) return false;
    // The director gets the mask; `next` was handed to the mask above.
    Director::getInstance()->replaceScene(mask);
    return true;
}

Node* effectLayer() { return GamePlayEffectLayer::layer(); }

void playAddDiamondEffect(Node* effectLayer, unsigned amount, Vec2 from, Vec2 to) {
    // A null or foreign node fails the cast and shows nothing.
    if (auto* effects = dynamic_cast<GamePlayEffectLayer*>(effectLayer)) {
        effects->playAddDiamondEffect(amount, from.x, from.y, to.x, to.y);
    }
}

}  // namespace GameTeachingRoutes

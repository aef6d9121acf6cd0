#include "GameTeachingRoutes.h"

#include "GameTransitionMask.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace GameTeachingRoutes {

namespace {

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

// The home, loading and play screens come with the front door and the round; until they are
// built into this library these give none, and the tutorial stays on its own screen.
Scene* homeScene() { return homeFactory() ? homeFactory()() : nullptr; }

Scene* playAfterwardsScene() {
    return playAfterwardsFactory() ? playAfterwardsFactory()() : nullptr;
}

bool replaceScene(Scene* next, const char* what) {
    if (!next) {
        logMessage(LogLevel::Error, "%s is not available", what);
        return false;
    }
    GameTransitionMask* mask = GameTransitionMask::create(1.6f, next);
    if (!mask) return false;
    Director::getInstance()->replaceScene(mask);
    return true;
}

Node* effectLayer() { return Layer::create(); }

void playAddDiamondEffect(Node* effectLayer, unsigned amount, Vec2 from, Vec2 to) {
    (void)effectLayer;
    (void)amount;
    (void)from;
    (void)to;
}

}  // namespace GameTeachingRoutes

/*
 * Makes the play scene, opens the lottery wheel and swaps scenes behind a mask. Failure comes back
 * as null or false, so the caller can stay where it is.
 */
#include "GameSceneFlow.h"

#include <string>

#include "GameLotteryLayer.h"
#include "GamePlayScene.h"
#include "GameTransitionMask.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace GameSceneFlow {

engine::Scene* newPlayScene() {
    engine::Scene* scene = GamePlayScene::scene();
    if (!scene) ENGINE_LOG_ERROR("GameSceneFlow: the play scene could not be made");
    return scene;
}

bool openLotteryIn(engine::Node* parent, int zOrder) {
    GameLotteryLayer* lottery = GameLotteryLayer::layer(true);
    if (!parent || !lottery) {
        ENGINE_LOG_ERROR("GameSceneFlow: the lottery wheel could not be opened");
        return false;
    }
    // The wheel has to be a child of the parent before reorderChild can move it, so showIn goes
    // first.
    lottery->showIn(parent);
    parent->reorderChild(lottery, zOrder);
    return true;
}

bool replaceWithMask(engine::Scene* next) {
    if (!next) return false;
    engine::Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, next));
    return true;
}

}  // namespace GameSceneFlow

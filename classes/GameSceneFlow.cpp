#include "GameSceneFlow.h"

#include <string>

#include "GameTransitionMask.h"
#include "engine/automation/DriverScenes.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace GameSceneFlow {

engine::Scene* newPlayScene() {
    std::string error;
    engine::Scene* scene = engine::makeDriverScene("GamePlayScene", {}, error);
    if (!scene) ENGINE_LOG_ERROR("GameSceneFlow: no play scene: %s", error.c_str());
    return scene;
}

engine::Layer* newLotteryLayer() {
    ENGINE_LOG_ERROR("GameSceneFlow: no lottery wheel in this build");
    return nullptr;
}

bool replaceWithMask(engine::Scene* next) {
    if (!next) return false;
    engine::Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, next));
    return true;
}

}  // namespace GameSceneFlow

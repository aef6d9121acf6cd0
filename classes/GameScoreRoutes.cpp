#include "GameScoreRoutes.h"

#include "GameHomeScene.h"
#include "engine/scene/Scene.h"

namespace GameScoreRoutes {

engine::Scene* homeScene() { return GameHomeScene::scene(); }
engine::Scene* playScene() { return nullptr; }

}  // namespace GameScoreRoutes

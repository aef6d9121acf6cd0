/*
 * Passes the score screen's two exits on to the home and play scenes' own factories.
 */
#include "GameScoreRoutes.h"

#include "GameHomeScene.h"
#include "GamePlayScene.h"
#include "engine/scene/Scene.h"

namespace GameScoreRoutes {

engine::Scene* homeScene() { return GameHomeScene::scene(); }
engine::Scene* playScene() { return GamePlayScene::scene(); }

}  // namespace GameScoreRoutes

#include "GameScoreRoutes.h"

#include "engine/scene/Scene.h"

namespace GameScoreRoutes {

engine::Scene* homeScene() { return nullptr; }
engine::Scene* playScene() { return nullptr; }

}  // namespace GameScoreRoutes

#pragma once

namespace engine {
class Scene;
}

/// Where the score screen's home and retry buttons lead: a new home screen or a new round,
/// each autoreleased, or nullptr while that screen is not part of the game (the button then
/// stays where it is).
namespace GameScoreRoutes {
engine::Scene* homeScene();
engine::Scene* playScene();
}  // namespace GameScoreRoutes

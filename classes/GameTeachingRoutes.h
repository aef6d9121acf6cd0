#pragma once

#include <functional>

#include "engine/math/Geometry.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// The screens and play pieces of the rest of the game that the tutorials lead into or show.
/// A screen that cannot be made is logged and the tutorial stays where it is, so no button of
/// a tutorial leads nowhere.
namespace GameTeachingRoutes {

/// Autoreleased home screen, or nullptr when it cannot be made.
engine::Scene* homeScene();
/// Autoreleased loading screen that leads into a new round, or nullptr.
engine::Scene* playAfterwardsScene();
/// Replaces the running scene by `next` behind the transition mask (1.6 s); a null `next`
/// logs "<what> is not available" and changes nothing. Returns whether a change began.
bool replaceScene(engine::Scene* next, const char* what);

/// Makes a screen: an autoreleased scene, or nullptr.
using SceneFactory = std::function<engine::Scene*()>;
/// Replaces where homeScene() and playAfterwardsScene() lead (null: back to the game's own
/// screens); for tests and tools.
void setHomeSceneFactory(SceneFactory factory);
void setPlayAfterwardsSceneFactory(SceneFactory factory);

/// Autoreleased layer of the round's effects (the diamond burst), or nullptr.
engine::Node* effectLayer();
/// The diamond burst of `amount` from `from` to `to` on a layer made by effectLayer().
void playAddDiamondEffect(engine::Node* effectLayer, unsigned amount, engine::Vec2 from,
                          engine::Vec2 to);

}  // namespace GameTeachingRoutes

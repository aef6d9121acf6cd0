#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// The screens that front-door screens lead to, made in one place so every caller degrades the
/// same way when one cannot be made.
namespace GameSceneFlow {

/// A new play scene (autoreleased), or nullptr (logged) when it cannot be made.
engine::Scene* newPlayScene();
/// Opens the lottery wheel with its modal layer and its pop-in inside `parent` at `zOrder`.
/// False (logged) when it cannot be made.
bool openLotteryIn(engine::Node* parent, int zOrder);
/// Replaces the running scene with `next` behind the 1.6 s transition mask. False, and the
/// running scene stays, when `next` is null.
bool replaceWithMask(engine::Scene* next);

}  // namespace GameSceneFlow

#pragma once

#include <functional>

struct GameRoundTotals;

namespace engine {
class Array;
class Dictionary;
class Node;
class Scene;
}  // namespace engine

/// The one road between the game's screens: every screen is made here and every change of
/// screen goes through here, so no screen knows another's scene. A screen that cannot be made
/// is logged ("<screen> is not available") and the screen that asked for it stays.
namespace GameSceneFlow {

/// Seconds the transition mask takes from closing over one screen to opening on the next.
constexpr float kMaskDuration = 1.6f;

/// The three tutorials.
enum class Teaching { Basic, Item, Time };

// New screens, each autoreleased, or nullptr (logged) when it cannot be made.
engine::Scene* newHomeScene();
engine::Scene* newPlayScene();
/// The loading screen that leads into a new round.
engine::Scene* newPlayAfterLoadingScene();
/// The loading screen that leads to `next` (retained by it).
engine::Scene* newLoadingScene(engine::Scene* next);
/// With `playAfterwards` the tutorial cannot be left early and leads into play at its end.
engine::Scene* newTeachingScene(Teaching teaching, bool playAfterwards);
/// `pulledCarrots` (carrot type IDs as engine strings, in pull order) and `firstGainCards`
/// (keyed by card type ID) are retained by the screen; null stands for empty.
engine::Scene* newScoreScene(const GameRoundTotals& totals, engine::Array* pulledCarrots,
                             engine::Dictionary* firstGainCards);

/// Runs the home screen as the first one, without the mask (an empty scene, logged, when home
/// cannot be made, so the host still has a scene to draw).
void runFirstScene();
/// Replaces the running scene with `next` behind the mask. False, and the running scene stays,
/// when `next` is null.
bool replaceWithMask(engine::Scene* next);

// Leaves the running screen for a new one behind the mask. Each returns whether the change
// began; when the screen cannot be made it logs and the running screen stays.
bool goHome();
bool goPlay();
bool goPlayAfterLoading();
bool goTeaching(Teaching teaching, bool playAfterwards);
bool goScore(const GameRoundTotals& totals, engine::Array* pulledCarrots,
             engine::Dictionary* firstGainCards);

/// Opens the lottery wheel with its modal layer and its pop-in inside `parent` at `zOrder`.
/// False (logged) when it cannot be made.
bool openLotteryIn(engine::Node* parent, int zOrder);

/// The Back key: pauses a running round and does nothing elsewhere or while the screen changes.
/// Returns whether the game should exit (Back on the home screen).
bool pressBack();

/// Makes a screen: an autoreleased scene, or nullptr.
using SceneFactory = std::function<engine::Scene*()>;
/// Replaces what newHomeScene() and newPlayAfterLoadingScene() make (null: the game's own
/// screens again); for tests and tools that watch where a screen leads.
void setHomeSceneFactory(SceneFactory factory);
void setPlayAfterLoadingSceneFactory(SceneFactory factory);

}  // namespace GameSceneFlow

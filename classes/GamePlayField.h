#pragma once

#include <cstdint>

#include "GameTypes.h"

namespace engine {
class Layer;
class Sprite;
}  // namespace engine
class MapTypeData;

/// The parts of the field that the play layer stacks itself: the current map, the
/// hole-front container and the bottle with its leaf, and the z-orders of the stack.
namespace GamePlayField {

constexpr int kBackLayerZOrder = 1;
constexpr int kHoleBackZOrder = 2;
constexpr int kHoleFrontContainerZOrder = 3;
constexpr int kBottleZOrder = 4;
constexpr int kBottleLeafZOrder = 5;
constexpr int kHudZOrder = 7;
constexpr int kEffectZOrder = 200;
constexpr int kPauseMenuZOrder = 201;
constexpr int kCountDownZOrder = 202;

/// The map of the player's rank, or nullptr when the map table has no such row.
MapTypeData* currentMap();
/// Front rims of row r go at 2r in the hole-front container, its carrots at 2r − 1.
inline int frontLayerZOrder(std::uint32_t row) { return static_cast<int>(2 * row); }
inline int carrotZOrder(std::uint32_t row) { return static_cast<int>(2 * row) - 1; }
/// Autoreleased full-window layer holding every row's GamePlayHoleFrontLayer of the current
/// map at frontLayerZOrder(row); empty for an unknown map.
engine::Layer* holeFrontContainer(GamePlayTimeType timeType);
/// The bottle, anchor (0.5, 0) at (73, 665); autoreleased, empty when its image is missing.
engine::Sprite* bottle(GamePlayTimeType timeType);
/// The bottle's leaf, anchor (0.5, 0) at (77, 629).
engine::Sprite* bottleLeaf(GamePlayTimeType timeType);

}  // namespace GamePlayField

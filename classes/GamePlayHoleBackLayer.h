#pragma once

#include "GameTypes.h"
#include "engine/scene/Layer.h"

/// The back halves of the current map's holes, drawn behind the carrots: one sprite per hole
/// in hole order, bottom-centre anchored at the hole's back position and scale.
class GamePlayHoleBackLayer : public engine::Layer {
public:
    /// Autoreleased layer for the map of the player's rank; empty when that map is unknown.
    static GamePlayHoleBackLayer* layer(GamePlayTimeType timeType);
    bool init(GamePlayTimeType timeType);
    using Layer::init;

    const char* className() const override { return "GamePlayHoleBackLayer"; }
};

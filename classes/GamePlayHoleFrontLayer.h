#pragma once

#include <cstdint>

#include "GameTypes.h"
#include "engine/scene/Layer.h"

/// The front rims of one row of the current map's holes, drawn over the carrots of that row
/// and the rows behind it.
class GamePlayHoleFrontLayer : public engine::Layer {
public:
    /// Autoreleased layer for `row` of the map of the player's rank; empty for an unknown map
    /// or a row without holes.
    static GamePlayHoleFrontLayer* layer(GamePlayTimeType timeType, std::uint32_t row);
    bool init(GamePlayTimeType timeType, std::uint32_t row);
    using Layer::init;

    std::uint32_t getRow() const { return m_row; }
    const char* className() const override { return "GamePlayHoleFrontLayer"; }

private:
    std::uint32_t m_row = 0;
};

#pragma once

#include "engine/scene/Layer.h"

class GameLocalRankingLayer;

/// Told when the local ranking popup has closed.
class GameLocalRankingLayerDelegate {
public:
    virtual ~GameLocalRankingLayerDelegate() = default;
    /// Called after the popup has removed itself.
    virtual void onCloseLocalRankingLayer(GameLocalRankingLayer* layer) = 0;
};

/// The popup of the player's best rounds and the five rank-group emblems.
class GameLocalRankingLayer : public engine::Layer {
public:
    static GameLocalRankingLayer* localRankingLayer();
    void setDelegate(GameLocalRankingLayerDelegate* delegate) { m_delegate = delegate; }
    const char* className() const override { return "GameLocalRankingLayer"; }

private:
    GameLocalRankingLayerDelegate* m_delegate = nullptr;  // not owned
};

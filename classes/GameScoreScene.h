#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

class GameScoreLayer;

/// The screen after a round: holds the one score layer that stages the round's result.
class GameScoreScene : public engine::Scene {
public:
    /// Autoreleased score screen for a finished round, or nullptr when it cannot be set up.
    /// `pulledCarrots` lists the carrot type IDs pulled (engine strings, in pull order);
    /// `firstGainCards` is keyed by the card type IDs collected for the first time. Both are
    /// retained by the layer; null stands for empty.
    static GameScoreScene* scene(unsigned pullScore, unsigned seedlingCount, unsigned matureCount,
                                 unsigned witherCount, unsigned cardCount, unsigned maxCombo,
                                 unsigned gainedDiamondCount, engine::Array* pulledCarrots,
                                 engine::Dictionary* firstGainCards);
    bool init(unsigned pullScore, unsigned seedlingCount, unsigned matureCount,
              unsigned witherCount, unsigned cardCount, unsigned maxCombo,
              unsigned gainedDiamondCount, engine::Array* pulledCarrots,
              engine::Dictionary* firstGainCards);
    using Scene::init;

    /// The scene's layer (a child, held by the tree).
    GameScoreLayer* getScoreLayer() const { return m_layer; }

    const char* className() const override { return "GameScoreScene"; }

private:
    GameScoreLayer* m_layer = nullptr;
};

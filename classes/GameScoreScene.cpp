/*
 * Turns the figures of a finished round into a score screen: scene() hands its arguments on to
 * init, which makes one GameScoreLayer, fills it and only then adds it as a child. The layer
 * therefore holds its totals and both collections before it can enter the running tree.
 */
#include "GameScoreScene.h"

#include "GameScoreLayer.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

GameScoreScene* GameScoreScene::scene(unsigned pullScore, unsigned seedlingCount,
                                      unsigned matureCount, unsigned witherCount,
                                      unsigned cardCount, unsigned maxCombo,
                                      unsigned gainedDiamondCount, engine::Array* pulledCarrots,
                                      engine::Dictionary* firstGainCards) {
    return engine::createAutoreleased<GameScoreScene>(
        pullScore, seedlingCount, matureCount, witherCount, cardCount, maxCombo, gainedDiamondCount,
        pulledCarrots, firstGainCards);
}

bool GameScoreScene::init(unsigned pullScore, unsigned seedlingCount, unsigned matureCount,
                          unsigned witherCount, unsigned cardCount, unsigned maxCombo,
                          unsigned gainedDiamondCount, engine::Array* pulledCarrots,
                          engine::Dictionary* firstGainCards) {
    if (!Scene::init()) return false;
    GameScoreLayer* layer = GameScoreLayer::layer();
    if (!layer) return false;
    // The braces fill GameRoundTotals by position, so this order must follow its fields; two
    // swapped counts would still compile.
    layer->setRoundTotals({pullScore, seedlingCount, matureCount, witherCount, cardCount, maxCombo,
                           gainedDiamondCount});
    // A null collection becomes an empty one here, so the layer gets an object either way.
    layer->setPullOutCarrotArray(pulledCarrots ? pulledCarrots : engine::Array::create());
    layer->setFirstGainCardDictionary(firstGainCards ? firstGainCards
                                                     : engine::Dictionary::create());
    addChild(layer);
    m_layer = layer;
    return true;
}

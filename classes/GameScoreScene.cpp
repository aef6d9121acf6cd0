/*
 * Builds the score screen from a finished round's figures. Game code enters through scene(); the
 * driver enters through driverScene(), which turns words into the same arguments and ends in that
 * same call. init() makes the layer, gives it the totals and both collections, and only then adds
 * it as a child, so the data is in place before the layer can be shown. The scene keeps a plain
 * pointer to the layer, valid as long as the layer stays its child.
 */
#include "GameScoreScene.h"

#include "GameScoreLayer.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

namespace {

// Takes digits only, so a sign, a space or an empty word fails; value is left untouched on
// failure.
bool parseTotal(const std::string& word, unsigned& value) {
    // Ten digits are enough for 4294967295 and keep stoull from throwing on overflow. An
    // eleven-digit word fails even when it only has leading zeros, as in "00000000007".
    if (word.empty() || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::stoull(word);
    // Ten digits can still be too much: 4294967296 passes the length test and is turned away here.
    if (parsed > 0xffffffffull) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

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
    // The braces fill the struct by position, so this order must match its fields. All seven are
    // unsigned, and a swapped pair would still compile.
    layer->setRoundTotals({pullScore, seedlingCount, matureCount, witherCount, cardCount, maxCombo,
                           gainedDiamondCount});
    layer->setPullOutCarrotArray(pulledCarrots ? pulledCarrots : engine::Array::create());
    layer->setFirstGainCardDictionary(firstGainCards ? firstGainCards
                                                     : engine::Dictionary::create());
    addChild(layer);
    m_layer = layer;
    return true;
}

engine::Scene* GameScoreScene::driverScene(const std::vector<std::string>& words,
                                           std::string& error) {
    static const char* const kNames[7] = {"pullScore",         "seedlingCount", "matureCount",
                                          "witherCount",       "cardCount",     "maxCombo",
                                          "gainedDiamondCount"};
    if (words.size() < 7) {
        error =
            "GameScoreScene takes seven totals (pullScore seedlingCount matureCount "
            "witherCount cardCount maxCombo gainedDiamondCount), then carrot type IDs "
            "and card=ID words";
        return nullptr;
    }
    unsigned totals[7];
    for (int k = 0; k < 7; ++k) {
        if (!parseTotal(words[k], totals[k])) {
            error = std::string("GameScoreScene: ") + kNames[k] +
                    " must be a whole number 0 ... 4294967295, not \"" + words[k] + "\"";
            return nullptr;
        }
    }
    engine::Array* carrots = engine::Array::create();
    engine::Dictionary* cards = engine::Dictionary::create();
    for (std::size_t i = 7; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Searching back from position 0 tests the prefix alone: "card=12" files key "12" as a
        // card, while "12" joins the carrots, which keep their order and repeats.
        if (word.rfind("card=", 0) == 0)
            cards->setObject(engine::Bool::create(true), word.substr(5));
        else
            carrots->addObject(engine::String::create(word));
    }
    GameScoreScene* made = scene(totals[0], totals[1], totals[2], totals[3], totals[4], totals[5],
                                 totals[6], carrots, cards);
    if (!made) error = "GameScoreScene could not be set up";
    return made;
}

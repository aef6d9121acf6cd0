/*
 * Checks the two ways to build the results scene. The typed factory takes seven totals and two
 * collections, and the driver parses the same values from a list of words. Both end in the score
 * layer, whose getters are read back, so an argument that is lost, swapped or wrongly parsed shows
 * up there.
 */
#include "GameScoreScene.h"

#include <string>
#include <vector>

#include "GameDriverScenes.h"
#include "GameScoreLayer.h"
#include "ResultsTestSupport.h"
#include "engine/automation/DriverScenes.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

using namespace engine;

namespace {

using ScoreSceneTest = results_test::ResultsTest;

TEST_F(ScoreSceneTest, TheSceneHandsTheRoundToItsLayer) {
    Array* carrots = Array::create();
    carrots->addObject(String::create("101"));
    Dictionary* cards = Dictionary::create();
    cards->setObject(String::create("1"), "3001");
    GameScoreScene* scene = GameScoreScene::scene(1, 2, 3, 4, 5, 6, 7, carrots, cards);
    ASSERT_NE(scene, nullptr);
    GameScoreLayer* layer = scene->getScoreLayer();
    const GameRoundTotals& totals = layer->getRoundTotals();
    // The seven values differ, so two totals swapped on the way to the layer fail the comparison.
    EXPECT_EQ(std::vector<unsigned>({totals.pullScore, totals.seedlingCount, totals.matureCount,
                                     totals.witherCount, totals.cardCount, totals.maxCombo,
                                     totals.gainedDiamondCount}),
              std::vector<unsigned>({1, 2, 3, 4, 5, 6, 7}));
    // Compares pointers: the layer must hand back the very array it was given, not an equal copy.
    EXPECT_EQ(layer->getPullOutCarrotArray(), carrots);
    EXPECT_EQ(layer->getFirstGainCardDictionary(), cards);

    // No array or dictionary stands for empty ones.
    scene = GameScoreScene::scene(0, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getScoreLayer()->getPullOutCarrotArray()->empty());
    EXPECT_TRUE(scene->getScoreLayer()->getFirstGainCardDictionary()->empty());
}

TEST_F(ScoreSceneTest, TheDriverTakesSevenTotalsThenCarrotsAndFirstGainCards) {
    struct Case {
        std::vector<std::string> words;
        bool made;
        const char* error;  // part of the error when refused
    };
    // The totals are unsigned 32-bit: 4294967295 is the largest accepted, one more is refused, and
    // so is -1. A refusal names the total at fault, so "x7" in seventh place reports
    // gainedDiamondCount.
    const Case cases[] = {
        {{"1480", "3", "4", "1", "1", "12", "25", "101", "602", "card=3001"}, true, ""},
        {{"0", "0", "0", "0", "0", "0", "0"}, true, ""},
        {{"4294967295", "0", "0", "0", "0", "0", "0"}, true, ""},
        {{"1", "2", "3"}, false, "seven totals"},
        {{"1", "2", "3", "4", "5", "6", "x7"}, false, "gainedDiamondCount"},
        {{"-1", "2", "3", "4", "5", "6", "7"}, false, "pullScore"},
        {{"4294967296", "2", "3", "4", "5", "6", "7"}, false, "pullScore"},
    };
    registerGameDriverScenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::string error;
        Scene* scene = makeDriverScene("GameScoreScene", c.words, error);
        EXPECT_EQ(scene != nullptr, c.made);
        // An empty expected part is found at position 0 of any string, so accepted rows put no
        // condition on the error.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Just the first row has ten words: seven totals, two carrots and one card.
        if (!scene || c.words.size() < 10) continue;
        GameScoreLayer* layer = static_cast<GameScoreScene*>(scene)->getScoreLayer();
        EXPECT_EQ(layer->getRoundTotals().maxCombo, 12u);
        EXPECT_EQ(layer->getPullOutCarrotArray()->count(), 2u);
        EXPECT_TRUE(layer->getFirstGainCardDictionary()->hasKey("3001"));
    }
    clearDriverScenes();
}

}  // namespace

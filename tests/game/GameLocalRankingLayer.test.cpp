/*
 * Opens the local ranking popup over an empty scene and checks its table, its five group emblems
 * and how it closes. The record supplies the scores, the user's rank and the group index stored at
 * the last opening. The gap between the stored group and the present one decides which emblems
 * play an unlock animation. Times in the tests count from the end of the pop-in, which the
 * fixture's open() has already run.
 */
#include "GameLocalRankingLayer.h"

#include <string>
#include <vector>

#include "GameLocalRankingCell.h"
#include "ResultsTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

// Stands in for the popup's owner, counting close reports and noting the state of the popup at the
// moment of the report.
class Closings : public GameLocalRankingLayerDelegate {
public:
    void onCloseLocalRankingLayer(GameLocalRankingLayer* layer) override {
        ++count;
        // Read inside the callback, because only then can a test tell whether removal came before
        // or after the report.
        parentAtClose = layer->getParent();
    }
    int count = 0;
    Node* parentAtClose = nullptr;
};

class LocalRankingTest : public results_test::ResultsTest {
protected:
    // Opens the popup over an empty running scene and lets the pop-in finish.
    GameLocalRankingLayer* open() {
        // A test may open the popup twice. The second time the scene is already running and is
        // used again.
        if (!Director::getInstance()->getRunningScene()) {
            Director::getInstance()->runWithScene(Scene::create());
            runFrames(1);
        }
        GameLocalRankingLayer* popup = GameLocalRankingLayer::localRankingLayer();
        popup->setDelegate(&closings);
        popup->show();
        runSeconds(0.4f);
        return popup;
    }
    // Whether `sprite` shows the whole image `file`.
    static bool shows(Sprite* sprite, const std::string& file) {
        // Builds a frame over the named image with the sprite's own size and compares texture and
        // rectangle. The texture test is by pointer, so it relies on both frames sharing one
        // loaded texture for the same file.
        SpriteFrame* frame = SpriteFrame::create(file, Rect(Vec2(), sprite->getContentSize()));
        return frame && sprite->displayFrame() &&
               sprite->displayFrame()->getTexture() == frame->getTexture() &&
               sprite->displayFrame()->getRect() == frame->getRect();
    }
    // unlockFrame(1, 17) gives "local_rank_group_1_unlock_animate_17.png". Frame 17 is the one the
    // tests expect an emblem to rest on when its unlock is over.
    static std::string unlockFrame(int group, int j) {
        return "local_rank_group_" + std::to_string(group) + "_unlock_animate_" +
               std::to_string(j) + ".png";
    }
    Closings closings;
};

TEST_F(LocalRankingTest, TwentyRoundsBestFirstWithMedalsForTheTopThree) {
    // Scores go in from worst to best, 100 up to 2000, so the order of entry is the reverse of the
    // ranking.
    for (unsigned score = 100; score <= 2000; score += 100) record()->addLocalRankWithScore(score);
    GameLocalRankingLayer* popup = open();
    TableView* table = popup->getTable();
    ASSERT_EQ(popup->numberOfCellsInTableView(table), 20u);
    struct Row {
        unsigned index;  // table index; 0 is the lowest cell
        unsigned rank;
        unsigned score;
        const char* emblem;
        const char* medal;  // nullptr: hidden
    };
    // With twenty rows the table index is 20 minus the rank: rank 1 sits at index 19 and rank 20
    // at index 0. The first three ranks have a coloured emblem and a medal, while rank 4 has the
    // gray emblem of the same group.
    const Row rows[] = {
        {19, 1, 2000, "local_rank_group_2_icon.png", "local_rank_first.png"},
        {18, 2, 1900, "local_rank_group_2_icon.png", "local_rank_second.png"},
        {17, 3, 1800, "local_rank_group_2_icon.png", "local_rank_third.png"},
        {16, 4, 1700, "local_rank_group_2_gray_icon.png", nullptr},
        {0, 20, 100, "local_rank_group_0_gray_icon.png", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rank);
        auto* cell = dynamic_cast<GameLocalRankingCell*>(popup->tableCellAtIndex(table, row.index));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getRankNumber(), row.rank);
        EXPECT_EQ(cell->getScoreLabel()->getString(), std::to_string(row.score));
        EXPECT_EQ(cell->getDateLabel()->getString(), "2014-3-7");
        EXPECT_FALSE(cell->getTitleLabel()->getString().empty());
        EXPECT_TRUE(shows(cell->getEmblem(), row.emblem));
        // The medal sprite has to exist in each row checked, since lower ranks hide it rather than
        // go without it.
        EXPECT_EQ(cell->getMedal()->isVisible(), row.medal != nullptr);
        if (row.medal) {
            EXPECT_TRUE(shows(cell->getMedal(), row.medal));
        }
    }
    EXPECT_EQ(popup->cellSizeForTable(table), Size(640, 122));
}

TEST_F(LocalRankingTest, AnEmptyRankingShowsNoRowsButStillTheEmblems) {
    // Groups count from 1 and emblems from 0, so group 2 unlocks emblems 0 and 1.
    record()->setUserRank(5);  // group 2
    GameLocalRankingLayer* popup = open();
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 0u);
    EXPECT_TRUE(popup->getTable()->indicesInView().empty());
    for (int k = 0; k < GameLocalRankingLayer::kGroupCount; ++k)
        EXPECT_NE(popup->getEmblem(k), nullptr);
    runSeconds(3.5f);  // both unlocks, 1.7 s each
    EXPECT_TRUE(shows(popup->getEmblem(0), unlockFrame(0, 17)));
    EXPECT_TRUE(shows(popup->getEmblem(1), unlockFrame(1, 17)));
}

TEST_F(LocalRankingTest, NewlyReachedGroupsUnlockOneAfterTheOtherThenTheCurrentOnePulses) {
    record()->setUserRank(10);  // group 3
    // Stored group 1 against present group 3: emblem 0 opens already unlocked, and emblems 1 and 2
    // still have their unlock to play.
    record()->setOldRankGroupIndex(1);
    GameLocalRankingLayer* popup = open();
    EXPECT_TRUE(shows(popup->getEmblem(0), "local_rank_group_0_unlock_icon.png"));
    // Emblems 1 and 2 are earned but start locked, so that the animation has something to open.
    // Emblems 3 and 4 stay locked.
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(
            shows(popup->getEmblem(k), "local_rank_group_" + std::to_string(k) + "_lock_icon.png"))
            << k;
    EXPECT_EQ(popup->getEmblem(2)->getZOrder(), 16);  // the current group's on top
    EXPECT_EQ(popup->getEmblem(3)->getZOrder(), 14);
    EXPECT_EQ(record()->getOldRankGroupIndex(), 3u) << "stored as soon as opening ended";

    // The first unlock has begun by 0.2 s, while the second waits its turn.
    runSeconds(0.2f);
    EXPECT_FALSE(shows(popup->getEmblem(1), "local_rank_group_1_lock_icon.png")) << "at once";
    EXPECT_TRUE(shows(popup->getEmblem(2), "local_rank_group_2_lock_icon.png"));
    runSeconds(1.6f);  // 1.8 s
    EXPECT_TRUE(shows(popup->getEmblem(1), unlockFrame(1, 17)));
    EXPECT_FALSE(shows(popup->getEmblem(2), "local_rank_group_2_lock_icon.png")) << "after 1.7 s";
    ASSERT_NE(popup->getGroupFlash(), nullptr);
    EXPECT_EQ(popup->getGroupFlash()->getParent(), popup->getEmblem(2));
    // The second unlock ends at 2 × 1.7 = 3.4 s. The flash on the current group's emblem is
    // therefore hidden at 3.3 s and visible at 3.5 s.
    runSeconds(1.5f);  // 3.3 s
    EXPECT_FALSE(popup->getGroupFlash()->isVisible());
    runSeconds(0.2f);  // 3.5 s
    EXPECT_TRUE(popup->getGroupFlash()->isVisible());
    EXPECT_TRUE(shows(popup->getEmblem(2), unlockFrame(2, 17)));

    popup->maskTouchDown(nullptr);
    runSeconds(0.4f);
    EXPECT_EQ(closings.count, 1);
    // The next opening: three unlocked, no animation.
    popup = open();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(shows(popup->getEmblem(k),
                          "local_rank_group_" + std::to_string(k) + "_unlock_icon.png"));
    // The stored group now equals the present one, so no unlock is due. The count covers actions
    // on the emblems themselves.
    runSeconds(1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(popup->getEmblem(k)->numberOfRunningActions(), 0u) << k;
}

TEST_F(LocalRankingTest, WithoutARankGroupEverythingIsLockedAndStill) {
    GameLocalRankingLayer* popup = open();
    EXPECT_EQ(popup->getGroupFlash(), nullptr);
    runSeconds(2);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(
            shows(popup->getEmblem(k), "local_rank_group_" + std::to_string(k) + "_lock_icon.png"));
        EXPECT_EQ(popup->getEmblem(k)->numberOfRunningActions(), 0u);
    }
    // Delayed unlock steps would show up as actions on the popup, so none may be waiting here.
    EXPECT_EQ(popup->numberOfRunningActions(), 0u);
}

TEST_F(LocalRankingTest, ClosingDuringTheUnlockKeepsTheNewGroupAndReportsOnce) {
    // Five unlocks of 1.7 s would take 8.5 s, so closing after one second falls inside the first
    // of them.
    record()->setUserRank(20);  // group 5
    GameLocalRankingLayer* popup = open();
    runSeconds(1);
    popup->maskTouchDown(nullptr);
    popup->maskTouchDown(nullptr);  // a second tap while it closes
    EXPECT_TRUE(playedEffect(takeSounds(), "close_pause_button_effect.mp3"));
    runSeconds(0.4f);
    EXPECT_EQ(closings.count, 1);
    EXPECT_EQ(closings.parentAtClose, nullptr) << "removed before the delegate is told";
    // The new group was stored when opening ended, so breaking off the animation does not lose it
    // or bring it back next time.
    EXPECT_EQ(record()->getOldRankGroupIndex(), 5u);
    // This reaches 1 + 0.4 + 8 = 9.4 s after opening, beyond the 8.5 s the full run of unlocks
    // would have needed.
    runSeconds(8);  // the unlock's delayed steps went with the popup
    EXPECT_EQ(closings.count, 1);
}

TEST_F(LocalRankingTest, TheCloseButtonClosesThePopup) {
    open();
    // A tap at screen coordinates goes through the button itself, unlike the direct maskTouchDown
    // calls in the other tests.
    pieces_test::tapAt(Vec2(600, 1008));
    runSeconds(0.4f);
    EXPECT_EQ(closings.count, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

}  // namespace

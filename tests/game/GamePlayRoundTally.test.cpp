/*
 * Feeds pull-outs to a round's tally and checks the streaks, combo effects, gifts, cards and final
 * score that come out. The tally works on plain values, so no scene or engine set-up is needed.
 * Pull-outs move the running streaks at once, while the longest ones move only on raiseMaxima, so
 * the order of those two calls decides what the maxima hold.
 */
#include <gtest/gtest.h>

#include "GamePlayRoundTally.h"

namespace {

// Builds a combo from ordinary mature pulls. The longest combo is still 0 afterwards, because
// raiseMaxima is left to the caller.
GamePlayRoundTally withCombo(unsigned combo) {
    GamePlayRoundTally tally;
    for (unsigned i = 0; i < combo; ++i) tally.addPullOut(CarrotGrowthStageTypeMature, false);
    return tally;
}

TEST(GamePlayRoundTally, ComboBreaksByStage) {
    struct Case {
        unsigned combo;
        int stage;
        bool effect, sound;
    };
    // The effect needs a combo of at least 3 before the break, whatever the stage. The sound needs
    // the same and a breaker that is not a seedling.
    const Case cases[] = {
        {2, CarrotGrowthStageTypeWither, false, false},
        {3, CarrotGrowthStageTypeWither, true, true},
        {2, CarrotGrowthStageTypeSeedling, false, false},
        {3, CarrotGrowthStageTypeSeedling, true, false},  // a seedling breaks silently
        {3, 7, true, true},                               // an unknown stage
    };
    for (const Case& k : cases) {
        // A fresh tally for each case, because the break sets the combo back to 0.
        GamePlayRoundTally tally = withCombo(k.combo);
        GamePlayPullOutcome outcome =
            tally.addPullOut(static_cast<CarrotGrowthStageType>(k.stage), false);
        EXPECT_EQ(outcome.comboBreakEffect, k.effect) << k.combo << " / " << k.stage;
        EXPECT_EQ(outcome.comboBreakSound, k.sound) << k.combo << " / " << k.stage;
        EXPECT_EQ(tally.getCombo(), 0u);
    }
}

TEST(GamePlayRoundTally, StreaksCountsAndMaxima) {
    GamePlayRoundTally tally;
    tally.addPullOut(CarrotGrowthStageTypeSeedling, false);
    tally.addPullOut(CarrotGrowthStageTypeSeedling, false);
    tally.raiseMaxima();
    EXPECT_FALSE(tally.addPullOut(CarrotGrowthStageTypeMature, false).comboEffect);
    tally.addPullOut(CarrotGrowthStageTypeMature, false);
    // The combo effect starts at the third mature pull in a row.
    EXPECT_TRUE(tally.addPullOut(CarrotGrowthStageTypeMature, false).comboEffect);
    // The flag suppresses the effect only: this pull still counts, which makes the longest combo
    // 4.
    EXPECT_FALSE(tally.addPullOut(CarrotGrowthStageTypeMature, true).comboEffect);  // special
    tally.raiseMaxima();
    tally.addPullOut(CarrotGrowthStageTypeWither, false);
    tally.raiseMaxima();
    tally.addPullOut(static_cast<CarrotGrowthStageType>(7), false);
    tally.raiseMaxima();
    // Streaks end one another, and the unknown stage 7 ends the last one without starting its own,
    // so all three are 0 while the maxima remain.
    EXPECT_EQ(tally.getSeedlingStreak() + tally.getCombo() + tally.getWitherStreak(), 0u);
    EXPECT_EQ(tally.getMaxSeedlingStreak(), 2u);
    EXPECT_EQ(tally.getMaxCombo(), 4u);
    EXPECT_EQ(tally.getMaxWitherStreak(), 1u);
    EXPECT_EQ(tally.getSeedlingCount(), 2u);
    EXPECT_EQ(tally.getMatureCount(), 4u);
    EXPECT_EQ(tally.getWitherCount(), 1u);
}

TEST(GamePlayRoundTally, PowerPullsCountAsMatureAndRaiseTheCombo) {
    GamePlayRoundTally tally;
    tally.addPullOut(CarrotGrowthStageTypeSeedling, false);
    std::vector<bool> effects;
    for (int i = 0; i < 5; ++i) effects.push_back(tally.addPowerPull());
    // A power pull returns whether the combo effect shows, by the same threshold of 3. It also
    // ends the seedling streak, as a mature pull would.
    EXPECT_EQ(effects, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(tally.getCombo(), 5u);
    EXPECT_EQ(tally.getSeedlingStreak(), 0u);
    EXPECT_EQ(tally.getMatureCount(), 5u);
    EXPECT_EQ(tally.getMaxCombo(), 0u);  // maxima move only at the end of a pull-out
}

TEST(GamePlayRoundTally, ComboMilestonesGiveTwoGiftsInThree) {
    GamePlayRoundTally tally;
    std::vector<int> gifts;
    for (unsigned combo = 1; combo <= 40; ++combo) {
        tally.addPullOut(CarrotGrowthStageTypeMature, false);
        // Asked after each pull, as the combo must stand exactly on a multiple of 8. The
        // milestones cycle through gift 1, gift 2 and none, so the fourth starts again with 1.
        int gift = tally.addComboMilestone();
        if (combo % 8 == 0)
            gifts.push_back(gift);
        else
            EXPECT_EQ(gift, 0) << combo;
    }
    EXPECT_EQ(gifts, (std::vector<int>{1, 2, 0, 1, 2}));  // 8th, 16th, 24th, 32nd, 40th
    EXPECT_EQ(tally.getComboMilestoneCount(), 5u);
}

TEST(GamePlayRoundTally, ScoresCardsAndEndGroupKinds) {
    GamePlayRoundTally tally;
    tally.addScoredCarrot("1002", "", 10, 3);
    tally.addScoredCarrot("1010", "3001", 50, 1);
    tally.addScoredCarrot("1010", "3001", 50, 1);
    tally.addEndGroupCarrot("1011", "3002");
    tally.addEndGroupCarrot("1002", "");
    // 10 times 3 plus 50 plus 50 makes 130. The two end group carrots add no score but do appear
    // in the list of pulled kinds, and card 3002 in the card counts.
    EXPECT_EQ(tally.getPullScore(), 130u);
    EXPECT_EQ(tally.getCardCount(), 2u);  // end groups are not cards dropped in play
    using Counts = std::vector<std::pair<std::string, std::uint32_t>>;
    EXPECT_EQ(tally.getCardCounts(), (Counts{{"3001", 2}, {"3002", 1}}));
    EXPECT_EQ(tally.getPulledCarrotTypeIDs(),
              (std::vector<std::string>{"1002", "1010", "1010", "1011", "1002"}));
}

TEST(GamePlayRoundTally, FinalScoreUsesTheLongestCombo) {
    GamePlayRoundTally tally = withCombo(51);
    tally.raiseMaxima();
    // The combo is broken before the score is taken, so 51 can only come from the maximum raised
    // above. The total is 1000 + 10 + 102 = 1112.
    tally.addPullOut(CarrotGrowthStageTypeWither, false);
    tally.addScoredCarrot("1002", "", 1000, 1);
    tally.addGainedDiamond(10);
    EXPECT_EQ(tally.getFinalScore(), 1000u + 10u + 51u * 2u);
}

}  // namespace

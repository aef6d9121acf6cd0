#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameTypes.h"

/// What a pull-out asks the screen to show, decided by the streak rules.
struct GamePlayPullOutcome {
    bool comboBreakEffect = false;  ///< a combo above 2 was broken
    bool comboBreakSound = false;  ///< …by a withered or unknown kind (a seedling breaks silently)
    bool comboEffect = false;      ///< a mature pull took the combo above 2 (kinds without effects)
};

/// The counters, streaks and lists of one round: everything the score screen receives and the
/// generation rules read. Plain data and rules, no drawing; the play layer conducts it.
class GamePlayRoundTally {
public:
    /// Adds one scored carrot kind: appends it to the pulled kinds, counts its card (when
    /// `cardTypeID` is not empty) and adds `score × multiplier` to the pull score (wrapping
    /// in 32 bits, like every tally the record stores).
    void addScoredCarrot(const std::string& carrotTypeID, const std::string& cardTypeID,
                         std::uint32_t score, std::uint32_t multiplier);
    /// A carrot pulled by hand or by a status; moves the streaks by the kind's growth stage.
    GamePlayPullOutcome addPullOut(CarrotGrowthStageType stage, bool hasSpecialEffects);
    /// A carrot pulled by a power effect counts as a mature pull. True when the new combo is
    /// above 2 (the combo effect shows).
    bool addPowerPull();
    void addPowerEffect() { ++m_powerCount; }
    void addTimeCarrot() { ++m_timeCarrotCount; }
    /// Raises the three maxima to the current streaks.
    void raiseMaxima();
    /// After a pull-out: when the combo is a non-zero multiple of 8, counts a milestone and
    /// returns its gift (1: the first gift, 2: the second, 0: none this time).
    int addComboMilestone();
    /// A passing end group: its mature kind joins the pulled kinds and its card (if any) the
    /// card counts, without counting as a card dropped in play.
    void addEndGroupCarrot(const std::string& carrotTypeID, const std::string& cardTypeID);
    /// The last kind scored without forcedMature; empty for none.
    void setLastPulledCarrotTypeID(const std::string& id) { m_lastPulledCarrotTypeID = id; }

    /// pull score + diamonds found + longest combo × its multiplier.
    std::uint32_t getFinalScore() const;
    void addGainedDiamond(std::uint32_t count) { m_gainedDiamondCount += count; }

    std::uint32_t getPullScore() const { return m_pullScore; }
    std::uint32_t getGainedDiamondCount() const { return m_gainedDiamondCount; }
    std::uint32_t getSeedlingStreak() const { return m_seedlingStreak; }
    std::uint32_t getCombo() const { return m_combo; }
    std::uint32_t getWitherStreak() const { return m_witherStreak; }
    std::uint32_t getMaxSeedlingStreak() const { return m_maxSeedlingStreak; }
    std::uint32_t getMaxCombo() const { return m_maxCombo; }
    std::uint32_t getMaxWitherStreak() const { return m_maxWitherStreak; }
    std::uint32_t getSeedlingCount() const { return m_seedlingCount; }
    std::uint32_t getMatureCount() const { return m_matureCount; }
    std::uint32_t getWitherCount() const { return m_witherCount; }
    std::uint32_t getCardCount() const { return m_cardCount; }
    std::uint32_t getPowerCount() const { return m_powerCount; }
    std::uint32_t getTimeCarrotCount() const { return m_timeCarrotCount; }
    std::uint32_t getComboMilestoneCount() const { return m_comboMilestones; }
    const std::string& getLastPulledCarrotTypeID() const { return m_lastPulledCarrotTypeID; }
    const std::vector<std::string>& getPulledCarrotTypeIDs() const { return m_pulledKinds; }
    /// Card type ID → cards this round, in the order the cards first dropped.
    const std::vector<std::pair<std::string, std::uint32_t>>& getCardCounts() const {
        return m_cardCounts;
    }

private:
    void countCard(const std::string& cardTypeID);

    std::uint32_t m_pullScore = 0;
    std::uint32_t m_gainedDiamondCount = 0;
    std::uint32_t m_seedlingStreak = 0;
    std::uint32_t m_combo = 0;
    std::uint32_t m_witherStreak = 0;
    std::uint32_t m_maxSeedlingStreak = 0;
    std::uint32_t m_maxCombo = 0;
    std::uint32_t m_maxWitherStreak = 0;
    std::uint32_t m_seedlingCount = 0;
    std::uint32_t m_matureCount = 0;
    std::uint32_t m_witherCount = 0;
    std::uint32_t m_cardCount = 0;
    std::uint32_t m_powerCount = 0;
    std::uint32_t m_timeCarrotCount = 0;
    std::uint32_t m_comboMilestones = 0;
    std::string m_lastPulledCarrotTypeID;
    std::vector<std::string> m_pulledKinds;
    std::vector<std::pair<std::string, std::uint32_t>> m_cardCounts;
};

/*
 * Turns the events of a round into running streaks, totals and lists, and works out the final
 * score from them. A pull-out first moves the streaks, raiseMaxima then carries them into the
 * maxima, and addComboMilestone reads the combo that resulted. The score uses the longest combo
 * and not the current one, so the maxima must be raised before a later pull resets a streak.
 */
#include "GamePlayRoundTally.h"

#include <algorithm>

#include "GameScore.h"

void GamePlayRoundTally::countCard(const std::string& cardTypeID) {
    // A linear search over a vector keeps the cards in first-drop order, which a map would lose.
    auto found = std::find_if(m_cardCounts.begin(), m_cardCounts.end(),
                              [&](const auto& entry) { return entry.first == cardTypeID; });
    if (found == m_cardCounts.end())
        m_cardCounts.emplace_back(cardTypeID, 1);
    else
        ++found->second;
}

void GamePlayRoundTally::addScoredCarrot(const std::string& carrotTypeID,
                                         const std::string& cardTypeID, std::uint32_t score,
                                         std::uint32_t multiplier) {
    m_pulledKinds.push_back(carrotTypeID);
    if (!cardTypeID.empty()) {
        countCard(cardTypeID);
        ++m_cardCount;
    }
    m_pullScore += score * multiplier;
}

GamePlayPullOutcome GamePlayRoundTally::addPullOut(CarrotGrowthStageType stage,
                                                   bool hasSpecialEffects) {
    GamePlayPullOutcome outcome;
    // Taken before the switch resets m_combo. A combo of 3 or more counts as broken; one of 2 ends
    // without any effect.
    const bool comboBroken = m_combo > 2;
    switch (stage) {
        case CarrotGrowthStageTypeSeedling:
            outcome.comboBreakEffect = comboBroken;
            ++m_seedlingStreak;
            m_combo = 0;
            m_witherStreak = 0;
            ++m_seedlingCount;
            break;
        case CarrotGrowthStageTypeMature:
            m_seedlingStreak = 0;
            m_witherStreak = 0;
            ++m_combo;
            ++m_matureCount;
            outcome.comboEffect = m_combo > 2 && !hasSpecialEffects;
            break;
        case CarrotGrowthStageTypeWither:
            outcome.comboBreakEffect = outcome.comboBreakSound = comboBroken;
            m_seedlingStreak = 0;
            m_combo = 0;
            ++m_witherStreak;
            ++m_witherCount;
            break;
        // Any other stage ends all three streaks and adds to none of the stage counts.
        default:
            outcome.comboBreakEffect = outcome.comboBreakSound = comboBroken;
            m_seedlingStreak = m_combo = m_witherStreak = 0;
            break;
    }
    return outcome;
}

bool GamePlayRoundTally::addPowerPull() {
    m_seedlingStreak = 0;
    ++m_combo;
    m_witherStreak = 0;
    ++m_matureCount;
    return m_combo > 2;
}

void GamePlayRoundTally::raiseMaxima() {
    m_maxSeedlingStreak = std::max(m_maxSeedlingStreak, m_seedlingStreak);
    m_maxCombo = std::max(m_maxCombo, m_combo);
    m_maxWitherStreak = std::max(m_maxWitherStreak, m_witherStreak);
}

int GamePlayRoundTally::addComboMilestone() {
    // Milestones are numbered through the round and not per combo: a combo passing 8, 16 and 24
    // returns 1, 2 and 0, and a new combo that later reaches 8 returns 1 again.
    if (m_combo == 0 || m_combo % 8 != 0) return 0;
    ++m_comboMilestones;
    return static_cast<int>(m_comboMilestones % 3);
}

void GamePlayRoundTally::addEndGroupCarrot(const std::string& carrotTypeID,
                                           const std::string& cardTypeID) {
    m_pulledKinds.push_back(carrotTypeID);
    if (!cardTypeID.empty()) countCard(cardTypeID);
}

std::uint32_t GamePlayRoundTally::getFinalScore() const {
    return finalScore(m_pullScore, m_gainedDiamondCount, m_maxCombo);
}

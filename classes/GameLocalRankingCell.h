#pragma once

#include <string>

#include "engine/ui/TableView.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// One row of the local ranking: the rank group's emblem, a medal for the top three, the
/// score, the rank title and the date.
class GameLocalRankingCell : public engine::TableViewCell {
public:
    static constexpr float kHeight = 122;

    /// Autoreleased empty cell.
    static GameLocalRankingCell* localRankingCell();
    bool init() override;

    /// Fills the cell for the entry ranked `rankNumber` (1 = best); `groupIndex` is 1-based,
    /// 0 meaning none (shown as group 1's emblem).
    void displayLocalRanking(unsigned rankNumber, unsigned score, const std::string& title,
                             unsigned groupIndex, const std::string& date);

    engine::Sprite* getEmblem() const { return m_emblem; }
    engine::Sprite* getMedal() const { return m_medal; }
    /// Null when the font could not be read.
    engine::LabelTTF* getScoreLabel() const { return m_scoreLabel; }
    engine::LabelTTF* getTitleLabel() const { return m_titleLabel; }
    engine::LabelTTF* getDateLabel() const { return m_dateLabel; }
    unsigned getRankNumber() const { return m_rankNumber; }

    const char* className() const override { return "GameLocalRankingCell"; }

private:
    // Children, held by the tree.
    engine::Sprite* m_emblem = nullptr;
    engine::Sprite* m_medal = nullptr;
    engine::LabelTTF* m_scoreLabel = nullptr;
    engine::LabelTTF* m_titleLabel = nullptr;
    engine::LabelTTF* m_dateLabel = nullptr;
    unsigned m_rankNumber = 0;
};

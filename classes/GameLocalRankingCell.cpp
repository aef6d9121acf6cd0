/*
 * Builds one row of the ranking and fills it with an entry's data. The pictures and empty labels
 * are made once at fixed positions, and displayLocalRanking then swaps images and texts in place,
 * so the same cell can be filled again. A label that could not be made stays null and is skipped.
 */
#include "GameLocalRankingCell.h"
#include "GameSprites.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

constexpr const char* kFont = "Marker Felt";

// A label added to `cell`; null (logged) without a readable font, and the cell then shows
// its pictures only.
LabelTTF* addLabel(Node* cell, float size, Size box, TextAlignment alignment, Color3B color,
                   Vec2 at) {
    LabelTTF* label = LabelTTF::create("", kFont, size, box, alignment);
    if (!label) return nullptr;
    label->setColor(color);
    // With this anchor, `at` is the middle of the label's left edge, whatever its box size.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    cell->addChild(label);
    return label;
}

// Shows the whole image `file` on `sprite`, sized like what it showed before.
void showImage(Sprite* sprite, const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file, Rect(Vec2(), sprite->getContentSize()));
    // If the new frame can't be made, the sprite keeps its earlier picture.
    if (frame) sprite->setDisplayFrame(frame);
}

}  // namespace

GameLocalRankingCell* GameLocalRankingCell::localRankingCell() {
    return createAutoreleased<GameLocalRankingCell>();
}

bool GameLocalRankingCell::init() {
    if (!TableViewCell::init()) return false;
    setContentSize(Size(Director::getInstance()->getWinSize().width, kHeight));
    Sprite* line = gameSprite("local_rank_line.png");
    line->setPosition(278, 17);
    addChild(line);
    m_emblem = gameSprite("local_rank_group_0_icon.png");
    // Leaves a margin of 10 to the left of the emblem: one 100 wide is centred at x = 60. The
    // medal shares this x and sits 23 lower.
    const float emblemX = m_emblem->getContentSize().width / 2 + 10;
    m_emblem->setPosition(emblemX, 57);
    addChild(m_emblem);
    m_medal = gameSprite("local_rank_first.png");
    m_medal->setPosition(emblemX, 57 - 23);
    addChild(m_medal);
    m_scoreLabel =
        addLabel(this, 36, Size(250, 40), TextAlignment::Left, Color3B::white(), Vec2(120, 96));
    m_titleLabel =
        addLabel(this, 22, Size(355, 35), TextAlignment::Left, Color3B::black(), Vec2(120, 50));
    // The text is right-aligned in a box from x = 316 to 466, so dates of different lengths end at
    // the same edge.
    m_dateLabel =
        addLabel(this, 22, Size(150, 30), TextAlignment::Right, Color3B::black(), Vec2(316, 32));
    return true;
}

void GameLocalRankingCell::displayLocalRanking(unsigned rankNumber, unsigned score,
                                               const std::string& title, unsigned groupIndex,
                                               const std::string& date) {
    m_rankNumber = rankNumber;
    const std::pair<LabelTTF*, std::string> texts[] = {
        {m_scoreLabel, std::to_string(score)}, {m_titleLabel, title}, {m_dateLabel, date}};
    for (const auto& [label, text] : texts)
        if (label) label->setString(text);
    // Image names count groups from 0: group 3 uses picture 2, while 0 and 1 both use picture 0.
    const unsigned d = groupIndex == 0 ? 0 : groupIndex - 1;
    char name[64];
    // Ranks 1 to 3 get the coloured emblem and a medal; any other number, 0 included, gets the
    // grey emblem. Both branches set the medal's visibility, so a refilled cell keeps nothing from
    // its previous entry.
    if (rankNumber >= 1 && rankNumber <= 3) {
        static const char* const kMedals[] = {"local_rank_first.png", "local_rank_second.png",
                                              "local_rank_third.png"};
        std::snprintf(name, sizeof name, "local_rank_group_%d_icon.png", static_cast<int>(d));
        showImage(m_emblem, name);
        m_medal->setVisible(true);
        showImage(m_medal, kMedals[rankNumber - 1]);
    } else {
        std::snprintf(name, sizeof name, "local_rank_group_%d_gray_icon.png", static_cast<int>(d));
        showImage(m_emblem, name);
        m_medal->setVisible(false);
    }
}

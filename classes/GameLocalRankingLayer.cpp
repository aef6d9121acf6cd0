/*
 * Shows the player's local scores in a pop-up panel, with a row of rank group emblems above the
 * table. The user record supplies the rows and two group numbers: the group last shown here and
 * the current one. The emblems are first drawn for the old group, and once the panel has finished
 * opening, the groups gained since then unlock one after another and the current one starts to
 * flash. Closing shrinks the panel, removes the layer and then tells the delegate.
 */
#include "GameLocalRankingLayer.h"
#include "GameSprites.h"

#include <algorithm>
#include <cstdio>

#include "GameDarkSheet.h"
#include "GameLocalRankingCell.h"
#include "GameRankGroupEffects.h"
#include "GameSound.h"
#include "RankTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// The rank group a score reaches; 1 when no rank row holds it.
unsigned groupIndexForScore(unsigned score) {
    RankTypeData* row = RankTypeManager::sharedRankTypeManager()->rankTypeDataWithScore(score);
    return row ? row->getRankGroupIndex() : 1;
}

}  // namespace

GameLocalRankingLayer* GameLocalRankingLayer::localRankingLayer() {
    return createAutoreleased<GameLocalRankingLayer>();
}

bool GameLocalRankingLayer::init() {
    if (!Layer::init()) return false;
    const Size window = Director::getInstance()->getWinSize();
    Sprite* sheet = makeDarkSheet(window);
    sheet->setAnchorPoint(Vec2(0, 0));
    sheet->setPosition(0, 0);
    addChild(sheet, -1);

    m_panel = gameSprite("local_ranking_back.png");
    m_panel->setPosition(window.width / 2, window.height / 2);
    addChild(m_panel);

    m_table = TableView::create(this, Size(480, 620));
    m_table->setDelegate(this);
    // Row 0 lies at the bottom, which is why tableCellAtIndex hands out the entries in reverse.
    m_table->setVerticalFillOrder(VerticalFillOrder::BottomUp);
    m_table->setPosition(80, 226);
    m_panel->addChild(m_table);
    // The table asks this layer for its rows, so the data source methods must already work during
    // init.
    m_table->reloadData();

    Sprite* mask = gameSprite("local_ranking_tableview_mask.png");
    mask->setAnchorPoint(Vec2(0.5f, 0));
    mask->setPosition(window.width / 2, 206);
    m_panel->addChild(mask, 10);

    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const unsigned oldGroup = record->getOldRankGroupIndex();
    const unsigned current = record->getCurrentRankGroupIndex();
    char name[64];
    for (int k = 0; k < kGroupCount; ++k) {
        // Emblem k stands for group k + 1. The old group is used on purpose: with old 2 and
        // current 4, emblems 0 and 1 start unlocked, and 2 and 3 stay locked until showAnimatedEnd
        // animates them.
        const bool unlocked = oldGroup >= static_cast<unsigned>(k + 1);
        std::snprintf(
            name, sizeof name,
            unlocked ? "local_rank_group_%d_unlock_icon.png" : "local_rank_group_%d_lock_icon.png",
            k);
        Sprite* emblem = gameSprite(name);
        emblem->setAnchorPoint(Vec2(0.5f, 0));
        const float width = emblem->getContentSize().width;
        // Emblem 2 is centred and neighbours overlap by 50: at a width of 150 they stand 100
        // apart, so emblem 0 is 200 left of the centre.
        emblem->setPosition(window.width / 2 + static_cast<float>(k - 2) * (width - 50), 834);
        const bool isCurrent = current == static_cast<unsigned>(k + 1);
        // Later emblems cover earlier ones, and the current group's gets its own order of 16 to
        // stand out from the overlap. The tag is how getEmblem and the flash set-up find the
        // emblem again.
        m_panel->addChild(emblem, isCurrent ? 16 : 11 + k, kEmblemTag + k);
    }
    // Group 0 means none has been reached; no flash is made then, and the pointer stays null.
    if (current != 0) {
        if (Node* emblem = m_panel->getChildByTag(kEmblemTag + static_cast<int>(current) - 1)) {
            m_groupFlash = gameSprite("local_rank_group_flash_effect.png");
            const Size size = emblem->getContentSize();
            m_groupFlash->setPosition(size.width / 2, size.height / 2);
            m_groupFlash->setVisible(false);
            // As a child at order -1, the flash is drawn behind its emblem and moves with it.
            emblem->addChild(m_groupFlash, -1);
        }
    }

    MenuItemSprite* close = gameButton("albumCloseButton.png", "albumCloseButton.png", this,
                                       menu_selector(GameLocalRankingLayer::maskTouchDown));
    close->setPosition(600, 1008);
    Menu* menu = Menu::create(close);
    menu->setPosition(0, 0);
    menu->setContentSize(window);
    m_panel->addChild(menu, 21);
    return true;
}

Sprite* GameLocalRankingLayer::getEmblem(int k) const {
    // Gives null when no child has the tag or the child is not a sprite, so callers must check the
    // result.
    return dynamic_cast<Sprite*>(m_panel->getChildByTag(kEmblemTag + k));
}

void GameLocalRankingLayer::show() { showIn(Director::getInstance()->getRunningScene()); }

void GameLocalRankingLayer::showIn(Node* parent) {
    if (!parent) return;
    parent->addChild(this);
    // The panel alone grows, overshooting to 1.15 before it settles at 1 after 0.4 s; the dark
    // sheet belongs to the layer and covers the window at once. The unlock animations wait for the
    // end of this sequence.
    m_panel->setScale(0.1f);
    m_panel->runAction(Sequence::create(
        ScaleTo::create(0.2f, 1.15f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1),
        CallFunc::create(this, callfunc_selector(GameLocalRankingLayer::showAnimatedEnd))));
}

void GameLocalRankingLayer::hide() {
    // A second tap while closing must not start a second close (and a second report).
    if (m_closing) return;
    m_closing = true;
    // If the panel is still opening, this also cancels the pending showAnimatedEnd. The old group
    // is then not updated, and the unlocks play the next time the ranking is shown.
    m_panel->stopAllActions();
    m_panel->runAction(Sequence::create(
        ScaleTo::create(0.1f, 1.15f), ScaleTo::create(0.2f, 0.1f),
        CallFunc::create(this, callfunc_selector(GameLocalRankingLayer::hideAnimatedEnd))));
}

void GameLocalRankingLayer::showAnimatedEnd() {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const unsigned oldGroup = record->getOldRankGroupIndex();
    const unsigned current = record->getCurrentRankGroupIndex();
    // With old 1 and current 3, emblems 1 and 2 unlock after 0 and 1 times kUnlockTime, and the
    // flash follows after 2 times kUnlockTime. Nothing is unlocked when the group is unchanged or
    // lower.
    for (unsigned k = oldGroup; k < current && k < kGroupCount; ++k) {
        Sprite* emblem = getEmblem(static_cast<int>(k));
        if (!emblem) continue;
        Animate* unlock =
            Animate::create(makeRankGroupUnlockAnimation(k, emblem->getContentSize()));
        emblem->runAction(Sequence::create(
            DelayTime::create(static_cast<float>(k - oldGroup) * kUnlockTime), unlock));
    }
    if (current != 0) {
        // The subtraction is done in floats because an unsigned one would wrap round if the
        // current group were below the old one; the wait is then 0.
        const float wait = std::max(
            0.0f, (static_cast<float>(current) - static_cast<float>(oldGroup)) * kUnlockTime);
        runAction(Sequence::create(
            DelayTime::create(wait),
            CallFunc::create(this,
                             callfunc_selector(GameLocalRankingLayer::showLocalRankGroupEffect))));
    }
    // Stored now, so closing during the unlock does not replay it next time.
    record->setOldRankGroupIndex(current);
}

void GameLocalRankingLayer::showLocalRankGroupEffect() {
    if (!m_groupFlash) return;
    m_groupFlash->setVisible(true);
    // The flash starts transparent, so it doesn't appear at full strength before the pulse begins.
    m_groupFlash->setOpacity(0);
    runFlashPulse(m_groupFlash);
}

void GameLocalRankingLayer::hideAnimatedEnd() {
    // Leaving the parent may release the last reference to this layer, so a local one keeps it
    // alive until the delegate has been called with it.
    Ref<GameLocalRankingLayer> self(this);
    GameLocalRankingLayerDelegate* delegate = m_delegate;
    removeFromParent(true);
    if (delegate) delegate->onCloseLocalRankingLayer(this);
}

void GameLocalRankingLayer::maskTouchDown(Object*) {
    // Callback of the close button; repeated taps play the sound again, but hide ignores them.
    GameSound::playEffect("close_pause_button_effect.mp3");
    hide();
}

unsigned GameLocalRankingLayer::numberOfCellsInTableView(TableView*) {
    return UserDataManager::sharedUserDataManager()->localRankCount();
}

Size GameLocalRankingLayer::cellSizeForTable(TableView*) {
    // The same size that the cell sets for itself in its init, so the two have to change together.
    return Size(Director::getInstance()->getWinSize().width, GameLocalRankingCell::kHeight);
}

TableViewCell* GameLocalRankingLayer::tableCellAtIndex(TableView*, unsigned idx) {
    GameLocalRankingCell* cell = GameLocalRankingCell::localRankingCell();
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const unsigned n = record->localRankCount();
    // An index past the end gets an empty cell; this check also keeps the subtraction below from
    // wrapping round.
    if (idx >= n) return cell;
    // Entry 0 is the best. With five entries, row 0 at the bottom shows entry 4 as rank 5, and row
    // 4 at the top shows entry 0 as rank 1.
    const unsigned e = n - 1 - idx;
    const unsigned score = record->localRankScoreAtIndex(e);
    String* title = record->localRankDescriptionAtIndex(e);
    String* date = record->localRankTimeAtIndex(e);
    // A title or date that the record doesn't have is shown as empty text.
    cell->displayLocalRanking(n - idx, score, title ? title->getString() : std::string(),
                              groupIndexForScore(score), date ? date->getString() : std::string());
    return cell;
}

void GameLocalRankingLayer::writeDriverState(JsonWriter& json) const {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    json.key("oldRankGroupIndex").value(record->getOldRankGroupIndex());
    json.key("currentRankGroupIndex").value(record->getCurrentRankGroupIndex());
    json.key("flashing").value(m_groupFlash && m_groupFlash->isVisible());
    json.key("rows").beginArray();
    const unsigned n = record->localRankCount();
    // Rows are written best first, straight from the record, so their order is the reverse of the
    // table's indices.
    for (unsigned e = 0; e < n; ++e) {
        String* title = record->localRankDescriptionAtIndex(e);
        String* date = record->localRankTimeAtIndex(e);
        json.beginObject();
        json.key("rank").value(e + 1);
        json.key("score").value(record->localRankScoreAtIndex(e));
        json.key("title").value(title ? title->getString() : std::string());
        json.key("date").value(date ? date->getString() : std::string());
        json.endObject();
    }
    json.endArray();
}

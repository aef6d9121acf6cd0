/*
 * Puts the round's two-button item bar on screen by itself and checks its layout, badges, sounds
 * and what it reports when tapped. Held counts are written to the user record before the bar is
 * built, taps go through real touches, and a recording delegate stands in for the round. The bar
 * only reports a tap; the owner changes the record and then tells the bar to update.
 */
#include <string>
#include <vector>

#include "GamePlayPlainItemLayer.h"
#include "PlayLayersTestSupport.h"
#include "UserDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using play_layers_test::PlayLayersTest;
using play_layers_test::showsImage;

namespace {

// Notes each call with its table index and takes no item away, so repeated taps keep reporting.
class ItemBarRecorder : public GamePlayPlainItemLayerDelegate {
public:
    void onUseItem(int index) override { calls.push_back("onUseItem " + std::to_string(index)); }
    void onUseAddTimeItem(GamePlayPlainItemLayer* bar, int index) override {
        calls.push_back("onUseAddTimeItem " + std::to_string(index));
        seenBar = bar;
    }
    std::vector<std::string> calls;
    GamePlayPlainItemLayer* seenBar = nullptr;
};

// Builds a bar for each test from two held counts and offers taps and badge checks by button
// number, where button 0 stands for table index 4 and button 1 for index 5.
class ItemBarTest : public PlayLayersTest {
protected:
    // Index 4 of the shipped table is "1005", index 5 the add-time item "2001".
    void build(std::uint32_t held4, std::uint32_t heldAddTime) {
        // The record has to hold the counts before layer() is called, because the bar reads them
        // while it is built.
        UserDataManager* record = UserDataManager::sharedUserDataManager();
        record->setItemCount("1005", held4);
        record->setItemCount("2001", heldAddTime);
        bar = GamePlayPlainItemLayer::layer();
        ASSERT_NE(bar, nullptr);
        bar->setDelegate(&recorder);
        runWith(bar);
        takeSounds();
    }
    void tap(int k) {
        // Aims at the button's centre, converted from its own space to world space, so the tap
        // follows the button wherever it stands.
        MenuItemSprite* button = bar->getButton(k);
        pieces_test::tapAt(button->convertToWorldSpace(
            Vec2(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f)));
    }
    void expectBadge(int k, const std::string& text) {
        SCOPED_TRACE("button " + std::to_string(k));
        ASSERT_NE(bar->getCountLabel(k), nullptr);
        EXPECT_EQ(bar->getCountLabel(k)->getString(), text);
        // The badge picture must agree with the text: the disabled one for "0", the normal one for
        // any other count.
        EXPECT_TRUE(showsImage(bar->getBadge(k), text == "0"
                                                     ? "add_time_item_count_back_disable.png"
                                                     : "add_time_item_count_back.png"));
    }
    GamePlayPlainItemLayer* bar = nullptr;
    ItemBarRecorder recorder;
};

TEST_F(ItemBarTest, ButtonsAndBadgesStandWhereTheyShould) {
    build(1, 1);
    for (int k = 0; k < 2; ++k) {
        // Button 1 lands at x = 520 and its badge at 560; the label's position is relative to its
        // badge and so is the same for both.
        EXPECT_EQ(bar->getButton(k)->getPosition(), Vec2(400.0f * k + 120, 120));
        EXPECT_EQ(bar->getButton(k)->getTag(), k);
        EXPECT_EQ(bar->getBadge(k)->getPosition(), Vec2(400.0f * k + 160, 90));
        EXPECT_EQ(bar->getCountLabel(k)->getPosition(), Vec2(20, 20));
    }
    EXPECT_TRUE(showsImage(bar->getButton(0), "item_adddiamond_detail.png"));
    EXPECT_TRUE(showsImage(bar->getButton(1), "item_addtime_detail.png"));
    runSeconds(0.5f);
    // The picture shrinks to 0.8 in half a second and is back at full size after one second.
    EXPECT_NEAR(bar->getButton(0)->getNormalImage()->getScale(), 0.8f, 0.01f);
    runSeconds(0.5f);
    EXPECT_NEAR(bar->getButton(0)->getNormalImage()->getScale(), 1.0f, 0.01f);
}

// A tap on an item with none held makes a sound but reports nothing. The sound is still the
// enabled one, because three add-time items are held.
TEST_F(ItemBarTest, ZeroHeldShowsTheDisabledBadgeAndATapDoesNothingButItsSound) {
    build(0, 3);
    expectBadge(0, "0");
    expectBadge(1, "3");
    EXPECT_EQ(bar->getAddTimeItemUsefulCount(), 3u);
    tap(0);
    EXPECT_EQ(takeEffectFiles(), std::vector<std::string>{"add_time_item_effect.mp3"});
    EXPECT_TRUE(recorder.calls.empty());

    tap(1);
    EXPECT_EQ(takeEffectFiles(), std::vector<std::string>{"add_time_item_effect.mp3"});
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onUseAddTimeItem 5"});
    EXPECT_EQ(recorder.seenBar, bar);
}

// The sound follows the add-time count and not the button tapped: with none of those left, button
// 0 sounds disabled and still reports its item.
TEST_F(ItemBarTest, WithoutAddTimeItemsEveryTapSoundsDisabledButHeldItemsStillReport) {
    build(12, 0);
    expectBadge(0, "12");
    expectBadge(1, "0");
    tap(0);
    tap(1);
    EXPECT_EQ(takeEffectFiles(),
              (std::vector<std::string>{"button_disable_effect.mp3", "button_disable_effect.mp3"}));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onUseItem 4"});
    // The round's count never wraps below zero.
    bar->useAddTimeItem();
    EXPECT_EQ(bar->getAddTimeItemUsefulCount(), 0u);
}

// Tapping leaves 40 in place. The owner first stores 39 and then notifies the bar, whose own count
// and badge both follow.
TEST_F(ItemBarTest, CountsChangeOnlyThroughTheOwner) {
    build(2, 40);
    tap(1);
    expectBadge(1, "40");
    EXPECT_EQ(bar->getAddTimeItemUsefulCount(), 40u);
    UserDataManager::sharedUserDataManager()->setItemCount("2001", 39);
    bar->useAddTimeItem();
    bar->useItem(5);
    EXPECT_EQ(bar->getAddTimeItemUsefulCount(), 39u);
    expectBadge(1, "39");
    UserDataManager::sharedUserDataManager()->setItemCount("1005", 0);
    bar->refreshItemsCount();
    expectBadge(0, "0");
}

// Pausing and switching touch off each block the buttons on their own. After resuming, the bar is
// tested with only touch off, and it reports again once both are lifted.
TEST_F(ItemBarTest, PausedOrTouchOffTheButtonsIgnoreTaps) {
    build(1, 1);
    bar->pauseSchedulerAndActions();
    EXPECT_FALSE(bar->getMenu()->isEnabled());
    tap(0);
    bar->resumeSchedulerAndActions();
    bar->setTouchEnabled(false);
    tap(1);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(takeEffectFiles().empty());
    bar->setTouchEnabled(true);
    tap(0);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onUseItem 4"});
}

// The buttons pulse; a tap just inside a button's corner reaches it at every moment.
TEST_F(ItemBarTest, ButtonsTakeTheirCornersThroughoutThePulse) {
    build(1, 1);
    MenuItemSprite* button = bar->getButton(0);
    // Taken once, before the pulse begins. Sixty taps over one second cover the whole pulse, and
    // all 60 must report, so the touch area may not shrink with the picture.
    const Vec2 corner = button->convertToWorldSpace(Vec2(2, 2));
    for (int frame = 0; frame < 60; ++frame) {
        pieces_test::tapAt(corner);
        runFrames(1);
    }
    EXPECT_EQ(recorder.calls.size(), 60u);
}

TEST_F(ItemBarTest, MissingTableRowsAreLoggedAndTheirButtonsDoNothing) {
    // The table ends before indexes 4 and 5. The badge shows "0" although the record holds three,
    // since there is no row to tie the button to an item.
    useFixture("four_items");
    pieces_test::LogCapture log;
    build(3, 3);
    EXPECT_TRUE(log.contains("item bar: the item table has no row at index 4"));
    EXPECT_TRUE(log.contains("item bar: the item table has no row at index 5"));
    expectBadge(0, "0");
    tap(0);
    tap(1);
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace

/*
 * Checks one album page against a player record that the tests fill in card by card: which
 * pictures and seals show, when the set button is on, and how presses, slides and swipes open a
 * card or leave it shut. Some tests put a lone page on an empty scene and call its touch methods
 * directly; others go through the whole browser, where a touch can also turn the page. A page
 * reads the record while it is built, so holdings are set first.
 */
#include "AlbumTestSupport.h"

using namespace engine;
using album_test::AlbumTest;

namespace {

class AlbumPageTest : public AlbumTest {
protected:
    // The first album's page, built from the record as it is now.
    GameAlbum* page(const char* albumTypeID = "1") {
        // The page sits at the screen's centre, which makes its own coordinates agree with screen
        // ones: the second card's picture at (470, 760) is also where a finger must land to open
        // it.
        Scene* host = runEmptyScene();
        GameAlbum* album = GameAlbum::album(String::create(albumTypeID), 0);
        host->addChild(album);
        album->setPosition(320, 568);
        return album;
    }
    static Sprite* picture(GameAlbum* album, int slot) {
        // A card without a picture has no child under this tag, and the cast then gives null, so
        // callers can use the result as the test for a picture.
        return dynamic_cast<Sprite*>(album->getChildByTag(2000 + slot));
    }
    static Node* seal(GameAlbum* album, int slot) {
        // Seals are hidden rather than left out, so a slot has one to look up even when its card
        // was never collected.
        return album->getChildByTag(GameAlbum::kSealTag + slot);
    }
};

// A seal marks a card that was collected and then used up: it needs the collected flag together
// with a count of zero. A count of zero alone shows neither seal nor picture.
TEST_F(AlbumPageTest, PicturesAndSealsFollowTheHoldings) {
    struct Case {
        const char* name;
        bool collected;
        unsigned copies;
        bool picture, seal;
    };
    for (Case c : {Case{"not collected", false, 0, false, false},
                   Case{"collected, none left", true, 0, true, true},
                   Case{"collected with copies", true, 2, true, false}}) {
        SCOPED_TRACE(c.name);
        hold("3002", c.collected, c.copies);
        GameAlbum* album = page();
        ASSERT_NE(seal(album, 1), nullptr);
        EXPECT_EQ(seal(album, 1)->isVisible(), c.seal);
        EXPECT_EQ(seal(album, 1)->getZOrder(), 100);
        EXPECT_EQ(seal(album, 1)->getPosition(), Vec2(530, 670));
        ASSERT_EQ(picture(album, 1) != nullptr, c.picture);
        if (c.picture) {
            EXPECT_EQ(picture(album, 1)->getImageName(), "card_3002_small.png");
            EXPECT_EQ(picture(album, 1)->getPosition(), Vec2(470, 760));
        }
        MenuItem* target = album->getCardItems()[1];
        EXPECT_EQ(target->getTag(), 1);
        // The touch target is 220 by 290 from (360, 615), so its centre is (360 + 110, 615 + 145)
        // = (470, 760), the picture's own position.
        EXPECT_EQ(target->boundingBox(), Rect(360, 615, 220, 290)) << "centred on the slot";
        resetDirector();
    }
}

TEST_F(AlbumPageTest, TheBackgroundAlternatesByAlbumIndex) {
    for (unsigned index : {0u, 1u, 2u}) {
        GameAlbum* album = GameAlbum::album(String::create("1"), index);
        auto* back = dynamic_cast<Sprite*>(album->getChildren().front());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getImageName(), index % 2 ? "albumBackRight.png" : "albumBackLeft.png");
    }
}

TEST_F(AlbumPageTest, TheSetButtonWantsEveryCardCollectedWithACopy) {
    struct Case {
        const char* name;
        const char* album;
        std::vector<std::pair<const char*, unsigned>> copies;  // collected cards
        bool enabled;
    };
    // A set takes one copy for each slot, not for each distinct card: album 4 names 3005 twice, so
    // one copy is too few and two are enough. Album 3 has no slot that could fail, so its button
    // is on, while an unknown card or album turns it off.
    const std::vector<Case> cases = {
        {"complete", "1", {{"3001", 1}, {"3002", 2}, {"3003", 1}}, true},
        {"one card missing", "1", {{"3001", 1}, {"3002", 2}}, false},
        {"one card with no copy", "1", {{"3001", 1}, {"3002", 0}, {"3003", 1}}, false},
        {"a slot whose card the table lacks", "2", {{"3004", 3}}, false},
        {"an album without slots", "3", {}, true},
        {"a card named twice, one copy", "4", {{"3005", 1}}, false},
        {"a card named twice, two copies", "4", {{"3005", 2}}, true},
        {"an album the table lacks", "77", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards left out of a case must count as missing, so the holdings of the case before are
        // cleared first.
        for (const char* card : {"3001", "3002", "3003", "3004", "3005"}) hold(card, false, 0);
        for (auto [card, n] : c.copies) hold(card, true, n);
        GameAlbum* album = page(c.album);
        EXPECT_EQ(album->isCardSetCanExchange(), c.enabled);
        EXPECT_EQ(album->getSetExchangeButton()->isEnabled(), c.enabled);
        resetDirector();
    }
}

TEST_F(AlbumPageTest, ACardOpensWhereTheFingerLiftsOnIt) {
    hold("3001", true, 2);
    hold("3002", true, 1);
    struct Case {
        const char* name;
        Vec2 down, up;
        const char* opened;  // nullptr: nothing opens
    };
    for (Case c : {Case{"tap", Vec2(170, 760), Vec2(170, 760), "3001"},
                   Case{"slide to the next card", Vec2(170, 760), Vec2(470, 760), "3002"},
                   Case{"lift outside every card", Vec2(170, 760), Vec2(320, 250), nullptr},
                   Case{"press outside every card", Vec2(320, 250), Vec2(170, 760), nullptr}}) {
        SCOPED_TRACE(c.name);
        GameAlbum* album = page();
        Ref<Touch> touch(new Touch(1, c.down));
        touch->release();
        bool claimed = album->touchBegan(touch);
        // The cases press either on the first card at height 760 or below the cards at 250, so 300
        // is enough to tell them apart. An unclaimed touch gets no end call.
        EXPECT_EQ(claimed, c.down.y > 300);
        if (claimed) {
            EXPECT_TRUE(album->getPressedItem()->isSelected());
            touch->setLocation(c.up);
            album->touchEnded(touch);
        }
        runFrames(1);
        auto* view = find<GameAlbumCardView>(scene());
        ASSERT_EQ(view != nullptr, c.opened != nullptr);
        if (view) {
            EXPECT_EQ(TypeID(view->getCardTypeID()).str(), c.opened);
        }
        for (const Ref<MenuItem>& item : album->getCardItems()) EXPECT_FALSE(item->isSelected());
        resetDirector();
    }
}

TEST_F(AlbumPageTest, ASwipeFromACardCancelsItsPress) {
    hold("3001", true, 2);
    GameAlbumLayer* browser = openAlbum();
    // The finger travels 110 points, past the 60 that turn a page, so the browser takes over a
    // touch that began as a press on a card.
    drag(Vec2(170, 760), Vec2(60, 760));
    runSeconds(0.3f);
    EXPECT_EQ(browser->getCurrentPage(), 2u);
    EXPECT_EQ(find<GameAlbumCardView>(scene()), nullptr);
    EXPECT_EQ(browser->getAlbums()[0]->getPressedItem(), nullptr);
    EXPECT_FALSE(browser->getAlbums()[0]->getCardItems()[0]->isSelected());

    swipe(100);
    tap(170, 760);
    auto* view = find<GameAlbumCardView>(scene());
    ASSERT_NE(view, nullptr) << "a plain tap through the browser opens the card";
    EXPECT_EQ(TypeID(view->getCardTypeID()).str(), "3001");
}

TEST_F(AlbumPageTest, AnInvisiblePageRefusesTouches) {
    GameAlbum* album = page();
    // Only the parent is hidden and the page's own flag is left alone, so the page has to look at
    // its ancestors.
    album->getParent()->setVisible(false);
    Ref<Touch> touch(new Touch(1, Vec2(170, 760)));
    touch->release();
    EXPECT_FALSE(album->touchBegan(touch));
}

}  // namespace

namespace {

TEST_F(AlbumPageTest, ExchangesThroughThePopupsRefreshSealsAndTheSetButton) {
    hold("3001", true, 1);
    hold("3002", true, 2);
    hold("3003", true, 1);
    GameAlbumLayer* browser = openAlbum();
    GameAlbum* album = browser->getAlbums()[0];
    ASSERT_TRUE(album->getSetExchangeButton()->isEnabled());

    tap(470, 760);  // card 3002
    auto* view = find<GameAlbumCardView>(scene());
    ASSERT_NE(view, nullptr);
    runSeconds(0.5f);
    // The exchange panel opens with its count at all copies held, so submitting it unchanged uses
    // up both copies of 3002.
    view->getCardInfo()->exchange(nullptr);
    runSeconds(0.4f);
    view->getCardExchange()->exchangeSubmit(nullptr);
    EXPECT_EQ(held("3002"), 0u);
    EXPECT_TRUE(seal(album, 1)->isVisible()) << "the page is told at once";
    EXPECT_FALSE(album->getSetExchangeButton()->isEnabled());
    tap(320, 60);
    runSeconds(0.4f);
    EXPECT_EQ(find<GameAlbumCardView>(scene()), nullptr);

    hold("3002", true, 1);
    // The record was changed without going through a popup, so the page is asked to work out its
    // button again before the tap.
    album->refreshExchangeCardSetStatus();
    tap(320, 130);  // the set button
    auto* set = find<GameAlbumCardSetExchangeView>(scene());
    ASSERT_NE(set, nullptr);
    runSeconds(0.5f);
    set->exchangeSubmit(nullptr);
    for (int slot : {0, 1, 2}) EXPECT_TRUE(seal(album, slot)->isVisible()) << slot;
    EXPECT_FALSE(album->getSetExchangeButton()->isEnabled());
    EXPECT_EQ(browser->getCurrentPage(), 1u);
}

}  // namespace

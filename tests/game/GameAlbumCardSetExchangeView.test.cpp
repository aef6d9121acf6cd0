/*
 * Checks the popup that trades one copy for each slot of an album's set for diamonds. A trade goes
 * through whole or not at all: the popup takes the copies, adds the set's value to the player's
 * diamonds and turns its button off once another set cannot be made. The tests set the holdings
 * first, open the popup on an empty scene, submit by tap or direct call, then read the record, the
 * diamond posts and the delegate's counts.
 */
#include "AlbumTestSupport.h"

using namespace engine;
using album_test::AlbumTest;

namespace {

class SetWatch : public GameAlbumCardSetExchangeViewDelegate {
public:
    void onCloseAlbumCardSetExchangeView(GameAlbumCardSetExchangeView*) override { ++closes; }
    void onCardSetExchangeSubmit(GameAlbumCardSetExchangeView*) override { ++submits; }
    int closes = 0;
    int submits = 0;
};

class SetExchangeTest : public AlbumTest {
protected:
    // The delegate is set before the popup shows, and half a second of frames lets it finish
    // opening before a test taps it.
    GameAlbumCardSetExchangeView* open(const char* album) {
        runEmptyScene();
        GameAlbumCardSetExchangeView* view =
            GameAlbumCardSetExchangeView::albumCardSetExchangeView(String::create(album));
        view->setDelegate(&watch);
        view->show();
        runSeconds(0.5f);
        return view;
    }
    // The exchange button's centre on screen.
    static Vec2 buttonOnScreen(GameAlbumCardSetExchangeView* view) {
        // The button's position is relative to the panel, so the panel has to convert it before it
        // can serve as a tap point.
        return view->getPanel()->convertToWorldSpace(view->getExchangeButton()->getPosition());
    }
    SetWatch watch;
};

TEST_F(SetExchangeTest, ASetOfThreeCardsHeldTwiceOnceAndFourTimesExchangesOnce) {
    hold("3001", true, 2);
    hold("3002", true, 1);
    hold("3003", true, 4);
    record()->setDiamondCount(10);
    album_test::DiamondWatch diamonds;
    GameAlbumCardSetExchangeView* view = open("1");
    EXPECT_EQ(view->getValueLabel()->getString(), "50");
    EXPECT_EQ(view->getValueLabel()->getColor(), (Color3B{23, 216, 233}));
    EXPECT_EQ(view->getPanel()->getPosition(), Vec2(320, 568));
    ASSERT_TRUE(view->getExchangeButton()->isEnabled());

    Vec2 button = buttonOnScreen(view);
    tap(button.x, button.y);
    EXPECT_EQ(held("3001"), 1u);
    EXPECT_EQ(held("3002"), 0u);
    EXPECT_EQ(held("3003"), 3u);
    EXPECT_EQ(record()->getDiamondCount(), 60u);
    EXPECT_EQ(diamonds.posts, 1);
    EXPECT_EQ(watch.submits, 1);
    EXPECT_FALSE(view->getExchangeButton()->isEnabled());
    EXPECT_EQ(view->getParent(), scene()) << "the popup stays open";

    // 3001 and 3003 still have copies, but one empty card holds back the whole set, so nothing is
    // taken from them. The delegate is told all the same, unlike after a refused exchange of a
    // single card.
    view->exchangeSubmit(nullptr);  // refused: 3002 has no copy left
    EXPECT_EQ(held("3001"), 1u);
    EXPECT_EQ(held("3003"), 3u);
    EXPECT_EQ(record()->getDiamondCount(), 60u);
    EXPECT_EQ(diamonds.posts, 1);
    EXPECT_EQ(watch.submits, 2) << "the page hears of every submit";
}

TEST_F(SetExchangeTest, RefusedSetsChangeNothing) {
    struct Case {
        const char* name;
        const char* album;
        std::vector<std::pair<const char*, unsigned>> copies;
    };
    const std::vector<Case> cases = {
        {"one card not collected", "1", {{"3001", 3}, {"3002", 3}}},
        {"a card named twice but held once", "4", {{"3005", 1}}},
        {"an album the table lacks", "77", {{"3001", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [card, n] : c.copies) hold(card, true, n);
        record()->setDiamondCount(5);
        album_test::DiamondWatch diamonds;
        GameAlbumCardSetExchangeView* view = open(c.album);
        EXPECT_FALSE(view->getExchangeButton()->isEnabled());
        // The direct call goes past the disabled button, so the popup's own check must refuse.
        view->exchangeSubmit(nullptr);
        for (auto [card, n] : c.copies) EXPECT_EQ(held(card), n) << card;
        EXPECT_EQ(record()->getDiamondCount(), 5u);
        EXPECT_EQ(diamonds.posts, 0);
        resetDirector();
    }
}

TEST_F(SetExchangeTest, SetsFollowOneAnotherWhileEveryCardHasACopy) {
    struct Case {
        const char* album;
        const char* card;
        unsigned copies;
        unsigned sets;  // exchanged before the button turns off
        unsigned diamonds;
    };
    // Album 4 uses two copies of 3005 a set: 5 goes to 3, then to 1, which is too few, so two sets
    // earn 40. Album 3 has no slots and does not run out; the loop's limit of three ends it, at 7
    // diamonds a set.
    for (Case c : {Case{"4", "3005", 5, 2, 40}, Case{"3", nullptr, 0, 3, 21}}) {
        SCOPED_TRACE(c.album);
        if (c.card) hold(c.card, true, c.copies);
        record()->setDiamondCount(0);
        GameAlbumCardSetExchangeView* view = open(c.album);
        unsigned sets = 0;
        while (view->getExchangeButton()->isEnabled() && sets < 3) {
            view->exchangeSubmit(nullptr);
            ++sets;
        }
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(record()->getDiamondCount(), c.diamonds);
        if (c.card) {
            EXPECT_EQ(held(c.card), 1u);
        }
        resetDirector();
    }
}

TEST_F(SetExchangeTest, TheDimmedScreenClosesThePopupAndThePanelDoesNot) {
    GameAlbumCardSetExchangeView* view = open("1");
    tap(200, 500);  // on the panel
    runSeconds(0.5f);
    EXPECT_EQ(view->getParent(), scene());
    // Earlier sounds are thrown away so that the closing sound can only come from the next tap.
    soundCalls();
    tap(320, 1000);
    EXPECT_TRUE(played(soundCalls(), "close_pause_button_effect.mp3"));
    runSeconds(0.4f);
    EXPECT_EQ(watch.closes, 1);
    EXPECT_EQ(find<GameAlbumCardSetExchangeView>(scene()), nullptr);
}

}  // namespace

/*
 * Drives the album browser with scripted touches and direct calls, then checks where its strip of
 * pages stands after set waits. Page p fills the screen when the strip's x is -640 * p. With the
 * fixture's four albums, page 0 is a loading page, pages 1 to 4 are albums, page 5 is the info
 * page and page 6 is a second loading page. Opening comes in through page 0, and leaving passes
 * page 0 or page 6 before the delegate is told. The checks are tied to time, so a changed wait
 * shows them another stage of a slide or fade.
 */
#include "AlbumTestSupport.h"
#include "engine/automation/JsonWriter.h"

using namespace engine;
using album_test::AlbumTest;

namespace {

// Width of one page in design points, and so the distance the strip moves for one page turn.
constexpr float kW = 640;

class AlbumLayerTest : public AlbumTest {
protected:
    // The strip's x for page p.
    static float pageX(float p) { return -kW * p; }
    static float stripX(GameAlbumLayer* album) { return album->getPageStrip()->getPositionX(); }
    // The layer writes bare members, so the object around them has to be opened and closed here to
    // give complete JSON.
    std::string driverState(GameAlbumLayer* album) {
        JsonWriter json;
        json.beginObject();
        album->writeDriverState(json);
        json.endObject();
        return json.str();
    }
};

TEST_F(AlbumLayerTest, OpensOnTheFirstAlbumOfAStripOfLoadingAlbumsInfoAndLoadingPages) {
    runEmptyScene();
    // A first opening loads the tables, the record and the art pages; the second must leave
    // exactly as many objects behind as the first did.
    GameAlbumLayer::albumLayer()->show();
    runSeconds(1);
    GameAlbumLayer* warmUp = find<GameAlbumLayer>(scene());
    ASSERT_NE(warmUp, nullptr);
    warmUp->closeAlbum(nullptr);
    runSeconds(1.2f);
    // Drops the sounds of the warm-up round; otherwise its opening music could satisfy the
    // albumBack.mp3 check meant for the second opening.
    soundCalls();
    long baseline = Object::liveObjectCount();
    {
        GameAlbumLayer* album = GameAlbumLayer::albumLayer();
        ASSERT_NE(album, nullptr);
        album->setDelegate(&closer);
        album->show();
        runFrames(1);
        EXPECT_EQ(album->getParent(), scene());
        EXPECT_FALSE(album->isTouchEnabled());

        Sprite* strip = album->getPageStrip();
        EXPECT_EQ(strip->getContentSize(), Size(kW * 7, 1136)) << "four albums: 4 + 3 screens";
        ASSERT_EQ(album->getAlbums().size(), 4u);
        // The album at index i sits on page i + 1, because page 0 is the loading page. Index 0 is
        // centred at 640 + 320 = 960.
        for (unsigned i = 0; i < 4; ++i) {
            GameAlbum* page = album->getAlbums()[i];
            EXPECT_EQ(TypeID(page->getAlbumTypeID()).str(), std::to_string(i + 1));
            EXPECT_EQ(page->getPosition(), Vec2(kW * (i + 1) + kW / 2, 568));
        }
        std::vector<std::string> images;
        // Collects just the strip's direct children that are sprites with an image name, in child
        // order, each with its centre's x. 320 is the middle of page 0, 5 * 640 + 320 = 3520 that
        // of page 5 and 6 * 640 + 320 = 4160 that of page 6.
        for (Node* child : strip->getChildren()) {
            if (auto* sprite = dynamic_cast<Sprite*>(child);
                sprite && !sprite->getImageName().empty())
                images.push_back(sprite->getImageName() + "@" +
                                 std::to_string(static_cast<int>(sprite->getPositionX())));
        }
        EXPECT_EQ(images, (std::vector<std::string>{"album_loading.png@320", "album_info.png@3520",
                                                    "album_loading.png@4160"}));

        // The opening runs in stages: about 0.2 s in, the loading page fills the screen at x 0; by
        // 0.9 s the strip has gone on to the first album at -640 and touches are on; the right
        // arrow has faded in 0.2 s later.
        runSeconds(0.2f);
        EXPECT_NEAR(stripX(album), 0, 0.01) << "the leading loading page slid in";
        runSeconds(0.7f);
        EXPECT_NEAR(stripX(album), pageX(1), 0.01);
        EXPECT_EQ(album->getCurrentPage(), 1u);
        EXPECT_TRUE(album->isTouchEnabled());
        runSeconds(0.2f);
        EXPECT_EQ(album->getRightArrow()->getOpacity(), 255);
        EXPECT_EQ(album->getLeftArrow()->getOpacity(), 0);
        EXPECT_TRUE(album->getLeftArrow()->isFlipX());
        EXPECT_TRUE(played(soundCalls(), "albumBack.mp3"));
        EXPECT_EQ(
            driverState(album),
            "{\"page\":1,\"pages\":7,\"albums\":4,\"touch\":true,\"closing\":false,"
            "\"album\":\"1\",\"setExchange\":false,\"cards\":["
            "{\"card\":\"3001\",\"collected\":false,\"held\":0,\"picture\":false,\"seal\":false},"
            "{\"card\":\"3002\",\"collected\":false,\"held\":0,\"picture\":false,\"seal\":false},"
            "{\"card\":\"3003\",\"collected\":false,\"held\":0,\"picture\":false,\"seal\":false}]"
            "}");

        album->closeAlbum(nullptr);
        runSeconds(1.2f);
        EXPECT_EQ(closer.closes, 1);
        // Compares addresses and does not look into the album, which has left the scene by now.
        EXPECT_EQ(album, closer.closed);
    }
    runFrames(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_EQ(Object::liveObjectCount(), baseline) << "the browser left nothing behind";
}

TEST_F(AlbumLayerTest, ASwipeTurnsAPageOnlyBeyondSixtyPoints) {
    GameAlbumLayer* album = openAlbum();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({1}, {Vec2(300, 1080)});
    touches->touchesMoved({1}, {Vec2(240, 1080)});
    EXPECT_EQ(album->getCurrentPage(), 1u) << "exactly 60 points turns nothing";
    // From 300 to 239.9 is 60.1 points, just past the limit. The page turns on this move, while
    // the finger is still down, and does not wait for its release.
    touches->touchesMoved({1}, {Vec2(239.9f, 1080)});
    EXPECT_EQ(album->getCurrentPage(), 2u);
    EXPECT_FALSE(album->isTouchEnabled()) << "touches are off while the page turns";
    touches->touchesEnded({1}, {Vec2(239.9f, 1080)});
    runSeconds(0.2f);
    EXPECT_NEAR(stripX(album), pageX(2), 0.01);
    EXPECT_TRUE(album->isTouchEnabled());

    struct Step {
        float dx;
        unsigned page;
        int left, right;  // arrow opacities once the turn has settled
    };
    // Starts on page 2. Three swipes left reach page 5, the info page, where the right arrow is
    // hidden; 100 points right goes back to page 4 and 61 to page 3, while 59 stays there. The
    // 61-point drag is cut into four moves of 15.25, so it passes the limit on its last move.
    for (Step step : {Step{-100, 3, 255, 255}, Step{-100, 4, 255, 255}, Step{-100, 5, 255, 0},
                      Step{100, 4, 255, 255}, Step{61, 3, 255, 255}, Step{59, 3, 255, 255}}) {
        SCOPED_TRACE(step.dx);
        swipe(step.dx);
        EXPECT_EQ(album->getCurrentPage(), step.page);
        EXPECT_NEAR(stripX(album), pageX(static_cast<float>(step.page)), 0.01);
        EXPECT_EQ(album->getLeftArrow()->getOpacity(), step.left);
        EXPECT_EQ(album->getRightArrow()->getOpacity(), step.right);
    }
    EXPECT_EQ(closer.closes, 0);
}

// A card's detail view over the browser takes every touch: one that begins outside the
// design area (as a drag in a desktop's letterbox bar maps), a second finger while the first
// presses the dimmed screen. And when the browser goes while the view is still up, the view
// no longer reports to the page that opened it.
TEST_F(AlbumLayerTest, ACardViewTakesEveryTouchAndOutlivesItsPage) {
    hold("3001", true, 2);
    GameAlbumLayer* album = openAlbum();
    tap(170, 760);  // the first card
    runSeconds(0.5f);
    // The reference keeps the view alive after it leaves the scene, so its delegate and parent can
    // still be read at the end.
    Ref<GameAlbumCardView> view(find<GameAlbumCardView>(scene()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDelegate(),
              static_cast<GameAlbumCardViewDelegate*>(album->getAlbums()[0].get()));

    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    // Each start lies outside the 640 x 1136 design area, to the left, to the right and below. The
    // 300-point drag that follows is far beyond the 60 points that would turn a page if the
    // browser saw it.
    for (Vec2 from : {Vec2(-40, 1080), Vec2(700, 1080), Vec2(320, -30)}) {
        SCOPED_TRACE(from.x);
        drag(from, from + Vec2(from.x < 0 ? 300 : -300, 0));
        runSeconds(0.5f);
        EXPECT_EQ(album->getCurrentPage(), 1u);
    }
    touches->touchesBegan({1}, {Vec2(320, 60)});  // presses the dimmed screen and holds
    swipe(-200);
    EXPECT_EQ(album->getCurrentPage(), 1u) << "a second finger";
    // Cancelling lifts the held finger without completing a tap. The same spot is tapped at the
    // end to dismiss the view, which must still be up here.
    touches->touchesCancelled({1}, {Vec2(320, 60)});
    EXPECT_EQ(closer.closes, 0);
    ASSERT_EQ(view->getParent(), scene());

    album->closeAlbum(nullptr);
    runSeconds(1.5f);
    ASSERT_EQ(closer.closes, 1);
    EXPECT_EQ(view->getDelegate(), nullptr) << "the page that went cleared itself";
    tap(320, 60);
    runSeconds(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(AlbumLayerTest, SwipingPastEitherEndLeavesThroughTheNearerLoadingPage) {
    struct Case {
        const char* name;
        int turnsFirst;  // swipes towards the info page before the last one
        float dx;
        float loadingX, awayX;
    };
    for (Case c : {Case{"back from the first album", 0, 100, 0, kW},
                   Case{"on from the info page", 4, -100, pageX(6), pageX(7)}}) {
        SCOPED_TRACE(c.name);
        // Clears the counts for this case. The assignment keeps the object's address, which
        // openAlbum hands to the browser as its delegate.
        closer = album_test::AlbumCloser();
        GameAlbumLayer* album = openAlbum();
        for (int i = 0; i < c.turnsFirst; ++i) swipe(-100);
        soundCalls();
        // Uses drag and not swipe, whose half-second wait would run past the moment the loading
        // page fills the screen.
        drag(Vec2(320, 1080), Vec2(320 + c.dx, 1080));
        EXPECT_TRUE(album->isClosing());
        runSeconds(0.2f);
        EXPECT_NEAR(stripX(album), c.loadingX, 0.01);
        EXPECT_FALSE(album->isTouchEnabled());
        // The browser rests on the loading page: 0.7 s after the drag it has not reported its
        // closing, and 0.3 s later it has, once.
        runSeconds(0.5f);
        EXPECT_EQ(closer.closes, 0);
        runSeconds(0.3f);
        EXPECT_EQ(closer.closes, 1);
        EXPECT_TRUE(closer.removedFirst) << "removed before the delegate hears of it";
        EXPECT_EQ(find<GameAlbumLayer>(scene()), nullptr);
        std::vector<std::string> calls = soundCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "stopBackgroundMusic"), calls.end());
        resetDirector();
    }
}

TEST_F(AlbumLayerTest, TheCloseButtonLeavesThroughTheRightEndFromPagesPastHalfway) {
    // Four albums: half = 2, so pages 3, 4 and 5 leave to the right.
    for (unsigned page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        closer = album_test::AlbumCloser();
        GameAlbumLayer* album = openAlbum();
        for (unsigned p = 1; p < page; ++p) swipe(-100);
        ASSERT_EQ(album->getCurrentPage(), page);
        soundCalls();
        tap(600, 1000);
        EXPECT_TRUE(played(soundCalls(), "close_pause_button_effect.mp3"));
        runSeconds(0.2f);
        // Page 2 is still in the near half and leaves through page 0 at x 0; page 3 leaves through
        // page 6 at -3840.
        EXPECT_NEAR(stripX(album), page > 2 ? pageX(6) : 0, 0.01);
        runSeconds(0.8f);
        EXPECT_EQ(closer.closes, 1);
        resetDirector();
    }
}

TEST_F(AlbumLayerTest, ACloseDuringAPageTurnKeepsTouchesOffAndClosesOnce) {
    GameAlbumLayer* album = openAlbum();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({1}, {Vec2(400, 1080)});
    touches->touchesMoved({1}, {Vec2(300, 1080)});
    ASSERT_EQ(album->getCurrentPage(), 2u);
    touches->touchesEnded({1}, {Vec2(300, 1080)});
    // The first album's close button is still under the finger while the strip moves.
    album->getAlbums()[0]->closeAlbum(nullptr);
    album->closeAlbum(nullptr);
    // Long enough for the 0.2 s page turn to have ended. Its end would normally switch touches
    // back on, which must not happen once a close has begun, or the swipe below could start
    // another move.
    runSeconds(0.3f);
    EXPECT_FALSE(album->isTouchEnabled());
    swipe(-100);
    runSeconds(1);
    EXPECT_EQ(closer.closes, 1);
    EXPECT_EQ(find<GameAlbumLayer>(scene()), nullptr);
}

}  // namespace

/*
 * Opens the album from the home screen and from the score screen, with music on and off, and
 * checks that the screen beneath is suspended and later resumed. Each round starts from a reset
 * director, taps the album button, taps a host button under the album, then drags the album shut.
 * Music is judged by the calls the recording sound backend has collected since it was last read.
 */
#include "FrontTestSupport.h"
#include "GameAlbumLayer.h"
#include "GameGlobalData.h"
#include "GameHomeLayer.h"
#include "GameHomeScene.h"
#include "GameLotteryLayer.h"
#include "GameScoreLayer.h"
#include "GameScoreScene.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using front_test::countCalls;

namespace {

// The two screens with an album button: each opens the album over itself, stays out of the
// way while it is open and comes back, with its music, when it closes.
class AlbumHostTest : public front_test::FrontTest {
protected:
    struct Host {
        const char* name;
        Vec2 albumButton;
        Vec2 otherButton;  // a button of the host under an empty part of the first album
        const char* music;
    };

    void SetUp() override {
        FrontTest::SetUp();
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
        // Written after the base setup, which points the store at a fresh folder; set earlier, the
        // value would go to the previous store.
        store().setBoolForKey("Free_Box", true);
    }

    // Runs the host's screen until its album button can be pressed.
    Layer* open(const Host& host) {
        // A test calls this once per host and music setting, and runScene() starts its scene as
        // the first one, so the director has to be reset in between.
        resetDirector();
        // Turned into a string because comparing two char pointers would compare addresses.
        if (std::string(host.name) == "home") {
            GameHomeScene* scene = GameHomeScene::scene();
            runScene(scene);
            runSeconds(1);
            return scene->getHomeLayer();
        }
        GameScoreScene* scene =
            GameScoreScene::scene(0, 0, 0, 0, 0, 0, 0, Array::create(), Dictionary::create());
        runScene(scene);
        GameScoreLayer* layer = scene->getScoreLayer();
        drag(Vec2(326, 310), Vec2(326, 370));
        // Waits for phase 2 frame by frame, but for 600 frames at most, so a screen that never
        // gets there cannot hang the test.
        for (int i = 0; i < 600 && layer->getPhase() != 2; ++i) runFrames(1);
        runSeconds(2);
        for (Node* child : layer->getChildren())
            if (auto* wheel = dynamic_cast<GameLotteryLayer*>(child)) wheel->menuClose(nullptr);
        runSeconds(1);
        return layer;
    }
    // The layer must be one that open() returned: whatever is not a home layer is taken to be a
    // score layer.
    static bool isSuspended(Layer* layer) {
        if (auto* home = dynamic_cast<GameHomeLayer*>(layer)) return home->isSuspended();
        return dynamic_cast<GameScoreLayer*>(layer)->isSuspended();
    }
    // A frame runs after each step, so the screens see the press, the move and the release
    // separately.
    void drag(Vec2 from, Vec2 to) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({2}, {from});
        runFrames(1);
        touches->touchesMoved({2}, {to});
        runFrames(1);
        touches->touchesEnded({2}, {to});
        runFrames(1);
    }

    const std::vector<Host> hosts = {
        {"home", Vec2(575, 185), Vec2(320, 260), "homeBack.mp3"},
        {"score", Vec2(560, 95), Vec2(80, 240), "scoreBack.mp3"},
    };
};

TEST_F(AlbumHostTest, TheHostIsSuspendedUnderTheAlbumAndComesBackWithItsMusic) {
    for (const Host& host : hosts) {
        for (bool musicOn : {true, false}) {
            SCOPED_TRACE(std::string(host.name) + (musicOn ? ", music on" : ", music off"));
            // Set before the screen opens, so that it already starts with these switches.
            record()->setPlaySwitchesForTesting(musicOn, true);
            Layer* layer = open(host);
            Scene* scene = Director::getInstance()->getRunningScene();
            // Drops the calls made while the host opened, its own music among them, so the counts
            // below cover just what follows.
            sound->takeCalls();
            pieces_test::tapAt(host.albumButton);
            runSeconds(1.2f);
            auto* album = find<GameAlbumLayer>(scene);
            ASSERT_NE(album, nullptr);
            // The album hangs on the scene beside the host layer, not inside the layer being
            // suspended.
            EXPECT_EQ(album->getParent(), scene);
            EXPECT_TRUE(isSuspended(layer));
            EXPECT_EQ(countCalls(sound->takeCalls(), "playBackgroundMusic file=albumBack.mp3"),
                      musicOn ? 1 : 0);

            pieces_test::tapAt(host.otherButton);
            runFrames(2);
            EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
            // A scene change may still be waiting for its turn, so the pending scene is checked as
            // well as the running one.
            EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr) << "the host stayed put";

            drag(Vec2(300, 1080), Vec2(450, 1080));  // back from the first album: closes
            runSeconds(1);
            EXPECT_EQ(find<GameAlbumLayer>(scene), nullptr);
            EXPECT_FALSE(isSuspended(layer));
            // The calls were emptied after the album opened, so the single start counted here
            // belongs to the closing. With music off there must be none.
            EXPECT_EQ(countCalls(sound->takeCalls(),
                                 std::string("playBackgroundMusic file=") + host.music),
                      musicOn ? 1 : 0);
        }
    }
}

}  // namespace

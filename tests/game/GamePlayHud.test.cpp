#include <string>
#include <vector>

#include "GamePlayPauseMenuLayer.h"
#include "GamePlayTimeProgressBar.h"
#include "GamePlayUILayer.h"
#include "PlayLayersTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using play_layers_test::PlayLayersTest;
using play_layers_test::TouchCounter;

namespace {

// Records every report in order.
class HudRecorder : public GamePlayUIDelegate, public GamePlayPauseMenuDelegate {
public:
    void onPause() override { calls.push_back("onPause"); }
    void onResume() override { calls.push_back("onResume"); }
    void onRestart() override { calls.push_back("onRestart"); }
    void onBackToTitle() override { calls.push_back("onBackToTitle"); }
    std::vector<std::string> calls;
};

// Converts the middle of the node's own content box, so the result is right for taps whatever the
// node's anchor or parents are.
Vec2 worldCentre(Node* node) {
    Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

class HudTest : public PlayLayersTest {
protected:
    void SetUp() override {
        PlayLayersTest::SetUp();
        hud = GamePlayUILayer::layer();
        ASSERT_NE(hud, nullptr);
        hud->setDelegate(&recorder);
        runWith(hud);
        takeSounds();
    }
    GamePlayUILayer* hud = nullptr;
    HudRecorder recorder;
};

TEST_F(HudTest, StandsAtTheTopOfTheScreenAndShowsTheScore) {
    MenuItemSprite* button = hud->getPauseButton();
    EXPECT_EQ(button->convertToWorldSpace(
                  Vec2(button->getContentSize().width * 0.5f, button->getContentSize().height)),
              Vec2(590, 1104));
    EXPECT_GT(button->getContentSize().width, 0);
    LabelBMFont* score = hud->getScoreLabel();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "0");
    EXPECT_EQ(score->getPosition(), Vec2(86, 934));
    // This is the largest 32-bit unsigned value; a label formatted through a signed int would show
    // -1.
    hud->setGamePlayScore(4294967295u);
    EXPECT_EQ(score->getString(), "4294967295");

    hud->setGamePlayRemainTimePercentage(40);
    EXPECT_FLOAT_EQ(hud->getTimeBar()->getProgressPercentage(), 40);
    hud->startAddTimeAnimated(80);
    // The refill is still under way right after the call and must end exactly on the target, with
    // the flag cleared, within one second.
    EXPECT_TRUE(hud->isInAddTimeAnimated());
    runSeconds(1);
    EXPECT_FALSE(hud->isInAddTimeAnimated());
    EXPECT_FLOAT_EQ(hud->getTimeBar()->getProgressPercentage(), 80);
}

TEST_F(HudTest, PauseButtonReportsWithItsSoundUnlessTouchIsOff) {
    Vec2 button = worldCentre(hud->getPauseButton());
    pieces_test::tapAt(button);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onPause"});
    EXPECT_EQ(takeEffectFiles(), std::vector<std::string>{"close_pause_button_effect.mp3"});

    hud->setTouchEnabled(false);
    pieces_test::tapAt(button);
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_TRUE(takeEffectFiles().empty());

    hud->setTouchEnabled(true);
    hud->setDelegate(nullptr);
    pieces_test::tapAt(button);
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(takeEffectFiles().size(), 1u);
}

TEST_F(HudTest, PausingStopsTheTimeBarsRefill) {
    hud->setGamePlayRemainTimePercentage(20);
    hud->startAddTimeAnimated(60);
    runFrames(5);
    hud->pauseSchedulerAndActions();
    // Taken after five frames, when the refill is part way from 20 to 60, so a bar that kept
    // running would differ. Resuming continues to the same target.
    float held = hud->getTimeBar()->getProgressPercentage();
    runSeconds(1);
    EXPECT_EQ(hud->getTimeBar()->getProgressPercentage(), held);
    hud->resumeSchedulerAndActions();
    runSeconds(1);
    EXPECT_FLOAT_EQ(hud->getTimeBar()->getProgressPercentage(), 60);
}

class PauseMenuTest : public PlayLayersTest {
protected:
    void SetUp() override {
        PlayLayersTest::SetUp();
        Layer* root = Layer::create();
        field = TouchCounter::create();
        root->addChild(field);
        // A button of the screen below the menu, where the dimmed area covers it.
        MenuItemSprite* below = MenuItemSprite::create(Sprite::create("playui_pause_button.png"),
                                                       Sprite::create("playui_pause_button.png"));
        below->setCallback([this](MenuItem*) { ++belowTaps; });
        below->setPosition(Vec2(500, 300) - Vec2(320, 568));
        root->addChild(Menu::create(below), 1);
        menu = GamePlayPauseMenuLayer::layer();
        ASSERT_NE(menu, nullptr);
        menu->setDelegate(&recorder);
        menu->setVisible(false);
        root->addChild(menu, 201);
        runWith(root);
        takeSounds();
    }
    GamePlayPauseMenuLayer* menu = nullptr;
    TouchCounter* field = nullptr;
    int belowTaps = 0;
    HudRecorder recorder;
};

TEST_F(PauseMenuTest, ResumeReportsAfterTheFadeWhenTheMenuIsHidden) {
    menu->showAnimated();
    runSeconds(0.3f);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->getMask()->getOpacity(), 255);

    pieces_test::tapAt(worldCentre(menu->getResumeButton()));
    EXPECT_EQ(takeEffectFiles(), std::vector<std::string>{"button_effect.mp3"});
    // A second tap while the menu fades must neither restart the fade nor resume twice.
    runFrames(5);
    pieces_test::tapAt(worldCentre(menu->getResumeButton()));
    // Counts the five frames already run since the first tap. The limit of 60 ends the loop if no
    // report comes.
    int frames = 5;
    while (recorder.calls.empty() && frames < 60) {
        runFrames(1);
        ++frames;
        if (recorder.calls.empty()) {
            // Until the report arrives the menu must still be showing, so hiding and reporting
            // fall on the same frame.
            EXPECT_TRUE(menu->isVisible()) << frames;
        }
    }
    // Had the second tap restarted the fade, the report would have come about five frames later
    // than 0.3 seconds after the first tap.
    EXPECT_EQ(frames, pieces_test::framesIn(0.3f));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onResume"});
    EXPECT_FALSE(menu->isVisible());
    // Waits longer than another full fade, so a second report queued by the extra tap would have
    // arrived by now.
    runSeconds(0.5f);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(PauseMenuTest, RestartAndHomeReportAtOnceAndKeepTheMenuOpen) {
    menu->showWithOutAnimated();
    runFrames(1);
    pieces_test::tapAt(worldCentre(menu->getRestartButton()));
    pieces_test::tapAt(worldCentre(menu->getHomeButton()));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"onRestart", "onBackToTitle"}));
    EXPECT_EQ(takeEffectFiles(),
              (std::vector<std::string>{"button_effect.mp3", "button_effect.mp3"}));
    // Unlike resume, these two leave the menu open, so closing it or changing the scene is up to
    // the delegate.
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(PauseMenuTest, AnUndecodableSoundIsLoggedAndTheButtonStillWorks) {
    // The failure is set before the tap, since the sound is requested when the button is pressed.
    // The report must not depend on whether the sound plays.
    sounds()->setUndecodable("button_effect.mp3");
    menu->showWithOutAnimated();
    runFrames(1);
    pieces_test::LogCapture log;
    pieces_test::tapAt(worldCentre(menu->getRestartButton()));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"onRestart"});
    EXPECT_TRUE(log.contains("button_effect.mp3"));
}

TEST_F(PauseMenuTest, TheDimmedAreaSwallowsEveryTouchOnlyWhileOpen) {
    menu->showAnimated();
    runSeconds(0.3f);
    // The first point lies over the lower button and the others over the field alone, so both
    // kinds of leak are covered.
    for (Vec2 where : {Vec2(500, 300), Vec2(20, 20), Vec2(620, 1120), Vec2(320, 100)}) {
        pieces_test::tapAt(where);
    }
    EXPECT_EQ(field->touches, 0);
    EXPECT_EQ(belowTaps, 0);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(takeEffectFiles().empty());

    menu->setVisible(false);
    pieces_test::tapAt(Vec2(500, 300));
    pieces_test::tapAt(Vec2(20, 20));
    // Once hidden, the menu lets both taps through. The first goes to the button and does not
    // reach the field as well, so each counter ends at 1.
    EXPECT_EQ(belowTaps, 1);
    EXPECT_EQ(field->touches, 1);
}

}  // namespace

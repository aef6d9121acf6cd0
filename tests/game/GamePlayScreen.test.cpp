/*
 * Builds a complete play screen, drives it through a fixed number of frames and compares the
 * rendered pixels with stored reference pictures, once for each of three times of day and once
 * with the pause menu open. A last test removes the art and checks that assembly and animation
 * carry on and log the absent files. The picture tests share one build step, so a change to its
 * seed, record values or frame counts can change all the reference pictures.
 */
#include <string>
#include <vector>

#include "ItemTypeManager.h"
#include "PlayLayersTestSupport.h"
#include "PlayScreenAssembly.h"
#include "UserDataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/system/RandomSource.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using play_layers_test::PlayLayersTest;

namespace {

class PlayScreenTest : public PlayLayersTest {
protected:
    // The largest map (rank 12), carrots of every kind at several stages, a round under way.
    play_screen::PlayScreen build(GamePlayTimeType time) {
        // The seed must be set before the assembly, so that random draws made there and in the
        // frames after it repeat from run to run.
        RandomSource::getInstance().setSeed(20140307);
        UserDataManager* record = UserDataManager::sharedUserDataManager();
        record->setUserRank(12);
        record->setItemCount("1005", 3);
        record->setItemCount("2001", 12);
        play_screen::PlayScreen screen = play_screen::assemblePlayScreen(time);
        Director::getInstance()->runWithScene(screen.scene);
        screen.back->startAnimated();
        screen.hud->startAnimated();
        screen.hud->setGamePlayScore(1280);
        screen.hud->setGamePlayRemainTimePercentage(64);
        // Even-indexed carrots start 100 frames ahead of the odd ones. When the picture is taken
        // they are 166 frames old (100 + 60 + 6) and the odd ones 66 (60 + 6), which gives two
        // ages in one picture.
        for (std::size_t i = 0; i < screen.carrots.size(); i += 2) screen.carrots[i]->born();
        runFrames(100);
        for (std::size_t i = 1; i < screen.carrots.size(); i += 2) screen.carrots[i]->born();
        runFrames(60);
        play_screen::playEveryEffect(screen);
        runFrames(6);
        return screen;
    }
    ::testing::AssertionResult matches(const std::string& name) {
        return testsupport::matchesReference(name, host().readPixels(), host().width(),
                                             host().height(), 12, 400);
    }
};

TEST_F(PlayScreenTest, EveryTimeOfDayAssemblesTheWholeScreen) {
    struct Case {
        GamePlayTimeType time;
        const char* name;
    };
    for (Case c : {Case{GamePlayTimeTypeMorning, "play_screen_morning"},
                   Case{GamePlayTimeTypeEvening, "play_screen_evening"},
                   Case{GamePlayTimeTypeNight, "play_screen_night"}}) {
        SCOPED_TRACE(c.name);
        // The capture starts before the assembly, so a line logged while the screen is being built
        // fails the case too.
        pieces_test::LogCapture log;
        resetDirector();
        build(c.time);
        EXPECT_TRUE(matches(c.name));
        // front() is reached only when the check fails, and then at least one line exists.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST_F(PlayScreenTest, PauseMenuOpensOverTheScreen) {
    play_screen::PlayScreen screen = build(GamePlayTimeTypeMorning);
    // As the round pauses: everything under the menu holds still.
    for (Node* layer : std::vector<Node*>{screen.back, screen.hud, screen.items, screen.effects}) {
        layer->pauseSchedulerAndActions();
    }
    for (GamePlayCarrot* carrot : screen.carrots) carrot->pauseSchedulerAndActions();
    screen.hud->setTouchEnabled(false);
    screen.pause->showAnimated();
    runSeconds(0.3f);
    EXPECT_TRUE(matches("play_screen_paused"));
}

TEST_F(PlayScreenTest, WithoutAnyArtEveryLayerLogsAndGoesOn) {
    // The tables and the record are read first; then every picture and font is gone.
    ASSERT_NE(GamePlayField::currentMap(), nullptr);
    ASSERT_NE(ItemTypeManager::sharedItemTypeManager()->itemTypeDataAtIndex(5), nullptr);
    TextureCache::getInstance()->removeImageRegionIndex();
    TextureCache::getInstance()->removeAllTextures();
    FileUtils& files = FileUtils::getInstance();
    files.removeAllSearchPaths();
    files.addSearchPath("tests/fixtures/layers/one_row");
    pieces_test::LogCapture log;
    play_screen::PlayScreen screen = play_screen::assemblePlayScreen(GamePlayTimeTypeNight, false);
    Director::getInstance()->runWithScene(screen.scene);
    screen.back->startAnimated();
    screen.countDown->startCountDownAnimated();
    play_screen::playEveryEffect(screen);
    screen.pause->showAnimated();
    runSeconds(4.5f);
    screen.countDown->startTimeOutAnimated();
    runSeconds(1.5f);
    // The log must name each of these files. Getting this far also shows that the missing pictures
    // stopped neither the countdown nor the effects.
    for (const char* missing :
         {"front_night.jpg", "hole_back_night.png", "bottle_night.png", "effect_countdown_3.png",
          "playui_pause_button.png", "item_addtime_detail.png", "play_ui_pause_back_2.png"}) {
        EXPECT_TRUE(log.contains(missing)) << missing;
    }
}

}  // namespace

/*
 * Runs the progress bar, status view, carrot and transition mask in a live scene and turns every
 * captured log line into a failure. The fixture first points file lookup at the shipped resources
 * and indexes the atlas pages, which has to happen before the pieces are created so that they can
 * find their images. The test checks some textures directly, then plays the animations so that the
 * code behind them runs too.
 */
#include <filesystem>
#include <string>

#include "GamePlayCarrot.h"
#include "GamePlayStatusView.h"
#include "GamePlayTimeProgressBar.h"
#include "GameTransitionMask.h"
#include "PiecesTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"

using namespace engine;

namespace {

// The pieces on the shipped tables and art: every image, frame and font they name exists.
class ShippedArtTest : public pieces_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        FileUtils& files = FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        // Start-up indexes the shared atlas pages; here every page that ships.
        std::filesystem::path pages = std::filesystem::path(CF_SOURCE_DIR) / "resources/pages";
        for (const auto& entry : std::filesystem::directory_iterator(pages)) {
            if (entry.path().extension() != ".plist" || entry.path().stem() == "index") continue;
            // The folder is walked from the source root, but the index is named relative to the
            // resources search path, as pages/ plus the file name.
            ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndex(
                "pages/" + entry.path().filename().string()));
        }
    }
};

TEST_F(ShippedArtTest, EveryPieceFindsItsImages) {
    // Capture starts before the first piece is created, so lines logged during creation count as
    // well.
    pieces_test::LogCapture log;
    Scene* scene = Scene::create();
    GamePlayTimeProgressBar* bar = GamePlayTimeProgressBar::layer();
    scene->addChild(bar);
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    scene->addChild(view);
    GamePlayCarrot* carrot = GamePlayCarrot::carrot(String::create("1"));
    ASSERT_NE(carrot, nullptr);
    carrot->setPosition(320, 400);
    scene->addChild(carrot);
    Director::getInstance()->runWithScene(scene);

    for (Sprite* sprite :
         {bar->getPointer(), bar->getAddTimePointer(), bar->getAddTimeBar(), bar->getFrame(),
          view->getIcon(), view->getTimeRing(), view->getFlash()}) {
        EXPECT_NE(sprite->getTexture(), nullptr) << sprite->getImageName();
    }
    ASSERT_NE(view->getCountLabel(), nullptr);
    ASSERT_NE(carrot->getGlowSprite(), nullptr);

    bar->setProgressPosition(320, 1080);
    view->setPosition(85, 900);
    bar->startAnimated();
    bar->startAddTimeAnimated(100);
    view->addStatusWithTypeID(String::create("1"));
    carrot->born();
    runSeconds(1);
    Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, Scene::create()));
    // The mask transition is given 1.6 seconds; running 1.7 goes past its end.
    runSeconds(1.7f);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
}

}  // namespace

#include "GameHelpLayer.h"

#include "FrontTestSupport.h"
#include "GameTransitionMask.h"
#include "engine/automation/DriverScenes.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

class PlayStandIn : public Scene {
public:
    const char* className() const override { return "PlayStandIn"; }
};

class GameHelpLayerTest : public front_test::FrontTest {
protected:
    void TearDown() override {
        clearDriverScenes();
        FrontTest::TearDown();
    }
    GameHelpLayer* open(bool playAfterwards) {
        scene = Scene::create();
        help = GameHelpLayer::create();
        if (!help) return nullptr;
        help->setPlayAfterwards(playAfterwards);
        scene->addChild(help, 10);
        runScene(scene);
        return help;
    }
    Scene* scene = nullptr;
    GameHelpLayer* help = nullptr;
};

TEST_F(GameHelpLayerTest, MakingItMarksTheFirstHelpSeenAndLoadsItsPageWhileShown) {
    EXPECT_FALSE(store().getBoolForKey("game_first"));
    ASSERT_NE(open(false), nullptr);
    EXPECT_TRUE(store().getBoolForKey("game_first"));
    EXPECT_NE(TextureCache::getInstance()->textureForKey("game_help_0.jpg"), nullptr);

    pieces_test::tapAt(Vec2(600, 40));
    pieces_test::tapAt(Vec2(300, 600));
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(help->getPageCount(), 1);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("game_help_0.jpg"), nullptr);
    EXPECT_TRUE(store().getBoolForKey("game_first"));
}

TEST_F(GameHelpLayerTest, PlayAfterwardsGoesOnToOneRoundBehindTheMask) {
    int made = 0;
    registerDriverScene("GamePlayScene", [&made](const std::vector<std::string>&, std::string&) {
        ++made;
        return createAutoreleased<PlayStandIn>();
    });
    ASSERT_NE(open(true), nullptr);
    help->menuNext(nullptr);
    help->menuNext(nullptr);
    EXPECT_EQ(made, 1) << "a second tap acts no more";
    EXPECT_NE(dynamic_cast<GameTransitionMask*>(Director::getInstance()->getNextScene()), nullptr);
    runSeconds(1.8f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "PlayStandIn");
}

TEST_F(GameHelpLayerTest, PlayAfterwardsWithoutAPlaySceneClosesWithOneError) {
    ASSERT_NE(open(true), nullptr);
    pieces_test::LogCapture log;
    help->menuNext(nullptr);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("play scene"), std::string::npos);
}

}  // namespace

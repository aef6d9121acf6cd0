/*
 * Opens the help page over an empty scene and checks the seen flag, the lifetime of the page's
 * texture and where the page leads when it is answered. With playAfterwards set, answering it
 * hands a transition mask to the director, which ends in the play scene; without it the page just
 * removes itself.
 */
#include "GameHelpLayer.h"

#include "FrontTestSupport.h"
#include "GameTransitionMask.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

class GameHelpLayerTest : public front_test::FrontTest {
protected:
    GameHelpLayer* open(bool playAfterwards) {
        scene = Scene::create();
        help = GameHelpLayer::create();
        if (!help) return nullptr;
        // The flag is set before the layer enters the running scene, so it is in place for the
        // first tap.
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
    // Closing must drop the page's picture from the cache, while the seen flag stays stored.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("game_help_0.jpg"), nullptr);
    EXPECT_TRUE(store().getBoolForKey("game_first"));
}

TEST_F(GameHelpLayerTest, PlayAfterwardsGoesOnToOneRoundBehindTheMask) {
    ASSERT_NE(open(true), nullptr);
    help->menuNext(nullptr);
    auto* mask = dynamic_cast<GameTransitionMask*>(Director::getInstance()->getNextScene());
    ASSERT_NE(mask, nullptr);
    help->menuNext(nullptr);
    // Comparing the pointers shows that the first mask is still the pending one and wasn't
    // replaced.
    EXPECT_EQ(Director::getInstance()->getNextScene(), mask) << "a second tap acts no more";
    runSeconds(1.8f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GamePlayScene");
}

}  // namespace

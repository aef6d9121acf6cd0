#include "GameLoadingScene.h"

#include "FrontTestSupport.h"
#include "GameLoadingLayer.h"
#include "GameRandom.h"
#include "GameTransitionMask.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

// A node that runs an action from the moment it is made, as the home screen's buttons do.
class PulsingNode : public Node {
public:
    PulsingNode() { ++alive; }
    ~PulsingNode() override { --alive; }
    // Shared by the whole test run, so a test compares it with a value read at its own start
    // rather than with zero.
    static inline int alive = 0;
};

class NextScene : public Scene {
public:
    const char* className() const override { return "NextScene"; }
    bool init() override {
        if (!Scene::init()) return false;
        auto* pulsing = createAutoreleased<PulsingNode>();
        addChild(pulsing);
        // The endless action starts in init, before the scene has ever run. The node therefore has
        // an action even when its scene never gets on stage, which the replacement test below
        // needs.
        pulsing->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        return true;
    }
    NextScene() { ++alive; }
    ~NextScene() override { --alive; }
    static inline int alive = 0;
};

using GameLoadingTest = front_test::FrontTest;

TEST_F(GameLoadingTest, ShowsATipForFourSecondsThenChangesBehindTheMask) {
    // Seeding twice restarts the same sequence: the first run yields the expected index, the
    // second lets the loading layer draw that same index.
    RandomSource::getInstance().setSeed(11);
    int expectedTip = percentDrawIndex(GameLoadingLayer::kTipCount);
    RandomSource::getInstance().setSeed(11);
    GameLoadingScene* loading = GameLoadingScene::scene(createAutoreleased<NextScene>());
    ASSERT_NE(loading, nullptr);
    runScene(loading);
    GameLoadingLayer* layer = find<GameLoadingLayer>(loading);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTipLabel(), nullptr);
    EXPECT_EQ(layer->getTipLabel()->getString(), GameLoadingLayer::tip(expectedTip));
    EXPECT_EQ(layer->getTipLabel()->getParent(), layer->getAirship());

    // 3.9 s is just short of the change. At 4.1 s the mask transition is the running scene, and by
    // 5.8 s it has given way to the next scene.
    runSeconds(3.9f);
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
    EXPECT_LT(layer->getAirship()->getPosition().x, 400);
    EXPECT_EQ(layer->getTipLabel()->getString(), GameLoadingLayer::tip(expectedTip));
    runSeconds(0.2f);
    EXPECT_NE(dynamic_cast<GameTransitionMask*>(Director::getInstance()->getRunningScene()),
              nullptr);
    runSeconds(1.7f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "NextScene");
}

TEST_F(GameLoadingTest, HoldsTheNextSceneAndRefusesNone) {
    EXPECT_EQ(GameLoadingScene::scene(nullptr), nullptr);
    int before = NextScene::alive;
    {
        // The inner pool drops the autoreleased references at pop. The loading scene survives
        // through the test's own retain, so the next scene can be alive only because the loading
        // scene holds it.
        AutoreleasePool::push();
        GameLoadingScene* loading = GameLoadingScene::scene(createAutoreleased<NextScene>());
        ASSERT_NE(loading, nullptr);
        loading->retain();
        AutoreleasePool::pop();
        EXPECT_EQ(NextScene::alive, before + 1) << "the next scene is retained";
        EXPECT_STREQ(loading->getNextScene()->className(), "NextScene");
        loading->release();
    }
}

TEST_F(GameLoadingTest, ANextSceneThatNeverRanIsFreedWhenTheLoadingScreenIsReplaced) {
    int before = PulsingNode::alive;
    runScene(GameLoadingScene::scene(createAutoreleased<NextScene>()));
    runSeconds(1);
    // One second in, the change is not yet due, so the next scene is discarded without having
    // entered the stage.
    Director::getInstance()->replaceScene(Scene::create());
    runSeconds(0.1f);
    EXPECT_EQ(PulsingNode::alive, before) << "its action kept the never-run scene's node alive";
}

TEST_F(GameLoadingTest, EveryTipHasItsIndex) {
    EXPECT_STREQ(GameLoadingLayer::tip(0), "挑战连击就有惊喜哦！");
    EXPECT_STREQ(GameLoadingLayer::tip(6), "商城还有卖时间道具，小伙伴都惊呆了！");
    // Index 7 gives the first tip again.
    EXPECT_STREQ(GameLoadingLayer::tip(7), GameLoadingLayer::tip(0));
}

}  // namespace

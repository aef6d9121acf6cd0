/*
 * Drives single carrots frame by frame through popping up, growing, maturing, withering and dying,
 * and through being held and pulled by a touch. The carrot reports maturing, pulling and death to
 * a delegate. The delegate here notes each event with a frame count and may remove the carrot
 * during the call. The fixture's live() advances that count, so tests that measure time must run
 * their frames through it. Live object counts at the end show that removed carrots leave nothing
 * behind.
 */
#include <string>
#include <vector>

#include "GamePlayCarrot.h"
#include "PiecesTestSupport.h"
#include "engine/actions/Animation.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

using namespace engine;
using pieces_test::SceneTest;

namespace {

// Fixture seedlings ("1" with a glow, "2" without, "3" whose first frame is missing): 20 × 40
// frames, 3 grow, 2 mature and 2 wither frames of 0.1 s each.
constexpr float kFrameHeight = 40;

// Held by the test: touches outlive the frames they are used across.
Ref<Touch> touchAt(Vec2 location) {
    auto* touch = new Touch(1, location);
    Ref<Touch> held(touch);
    // The Ref has taken its own reference, so this gives up the one from new and leaves the Ref as
    // owner.
    touch->release();
    return held;
}

// Plays the carrot's owner. It always removes a dead carrot, but removes a mature or pulled one
// only when a test asks for it.
class Owner : public GamePlayCarrotDelegate {
public:
    void onCarrotMature(GamePlayCarrot* carrot) override {
        events.push_back({"mature", frame});
        if (removeOnMature) carrot->removeFromParent();
    }
    void onCarrotDie(GamePlayCarrot* carrot) override {
        events.push_back({"die", frame});
        // Removal happens inside the carrot's own callback, so the carrot has to cope with losing
        // its parent there.
        carrot->removeFromParent();
    }
    void onCarrotPulledOut(GamePlayCarrot* carrot) override {
        events.push_back({"pulled", frame});
        if (removeOnPull) carrot->removeFromParent();
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& event : events) n += event.kind == kind;
        return n;
    }
    // Gives the frame of the first event of this kind, or -1 if there was none.
    int frameOf(const std::string& kind) const {
        for (const auto& event : events) {
            if (event.kind == kind) return event.frame;
        }
        return -1;
    }
    struct Event {
        std::string kind;
        int frame;
    };
    std::vector<Event> events;
    // live() raises this after running each frame, so an event carries the number of frames
    // finished before it. That is one frame, about 0.017 s, early and well within the tolerances
    // used.
    int frame = 0;
    bool removeOnMature = false;
    bool removeOnPull = false;
};

class CarrotTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }

    // Returns null when the seedling cannot be made. The carrot is placed in the scene but does
    // not start to live until the test calls born(). The scene holds it, so the pointer must not
    // be used after the carrot has been removed and released.
    GamePlayCarrot* plant(const char* seedling, float matureFactor = 1, float lifeFactor = 1) {
        GamePlayCarrot* carrot =
            GamePlayCarrot::carrot(String::create(seedling), matureFactor, lifeFactor);
        if (!carrot) return nullptr;
        carrot->setDelegate(&owner);
        carrot->setPosition(320, 400);
        scene->addChild(carrot);
        return carrot;
    }

    // Runs frames, counting them for the owner's event times; records the first frame at
    // which the growth stage reached 2.
    void live(int frames, GamePlayCarrot* watched = nullptr) {
        for (int i = 0; i < frames; ++i) {
            runFrames(1);
            ++owner.frame;
            // The test of witherFrame must come before the call on the carrot. It keeps the first
            // frame found, and it also stops the pointer from being used later, when the carrot
            // may have died and been freed.
            if (watched && witherFrame < 0 && watched->getGrowthStage() == 2) {
                witherFrame = owner.frame;
            }
        }
    }

    Scene* scene = nullptr;
    Owner owner;
    int witherFrame = -1;
};

TEST_F(CarrotTest, IsMadeFromItsSeedlingRow) {
    GamePlayCarrot* carrot = plant("1", 1.5f, 2);
    ASSERT_NE(carrot, nullptr);
    EXPECT_EQ(carrot->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(carrot->getContentSize(), Size(20, kFrameHeight));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeSeedling);
    EXPECT_EQ(carrot->getHoleIndex(), 0);
    EXPECT_FALSE(carrot->isStayMature());
    EXPECT_EQ(carrot->getBaseScale(), 1.0f);
    EXPECT_EQ(carrot->getCarrotSeedlingTypeID()->getString(), "1");
    // Frames of 0.1 s with M = 1.5 and L = 2: growing and withering take 0.1 × 2 = 0.2 s per
    // frame, and only the mature animation also uses M, giving 0.1 × 1.5 × 2 = 0.3 s.
    EXPECT_FLOAT_EQ(carrot->getGrowUpAnimation()->getDelayPerUnit(), 0.2f);
    EXPECT_FLOAT_EQ(carrot->getMatureAnimation()->getDelayPerUnit(), 0.3f);
    EXPECT_FLOAT_EQ(carrot->getWitherAnimation()->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(carrot->getGrowUpAnimation()->getFrameCount(), 3u);

    Sprite* glow = carrot->getGlowSprite();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getParent(), carrot);
    EXPECT_EQ(glow->getZOrder(), -1);
    EXPECT_EQ(glow->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(glow->getPosition(), Vec2(0, 0));
    // The glow starts fully transparent and appears only on maturing.
    EXPECT_EQ(glow->getOpacity(), 0);
}

TEST_F(CarrotTest, MissingRowsAndFramesMakeNoCarrot) {
    pieces_test::LogCapture log;
    EXPECT_EQ(GamePlayCarrot::carrot(String::create("no-such-seedling")), nullptr);
    EXPECT_EQ(GamePlayCarrot::carrot(nullptr), nullptr);
    // Has to be checked before seedling "3" is tried, because the log keeps collecting. A missing
    // row or a null type must fail before any frame is looked up.
    EXPECT_FALSE(log.contains("spriteFrame should not be NULL"));
    EXPECT_EQ(GamePlayCarrot::carrot(String::create("3")), nullptr);
    EXPECT_TRUE(log.contains("Assert failed: spriteFrame should not be NULL"));
}

// Pop 0.4 L, grow-up 3 × 0.1 L, mature 2 × 0.1 M L, then 0.2 L of wait and 2 × 0.1 L of
// wither, then 0.15 L of shrinking before the death report.
TEST_F(CarrotTest, LifeAndMatureFactorsStretchTheRightSteps) {
    struct Case {
        float matureFactor, lifeFactor;
        float mature, wither, die;
    };
    // For M = 1 and L = 1: mature at 0.4 + 0.3 = 0.7 s, withering from 0.7 + 0.2 = 0.9 s, dead at
    // 0.9 + 0.2 + 0.2 + 0.15 = 1.45 s. L = 2 doubles all three. M = 3 lengthens only the mature
    // part to 0.6 s, which moves the last two to 1.3 s and 1.85 s.
    for (Case c : {Case{1, 1, 0.7f, 0.9f, 1.45f}, Case{1, 2, 1.4f, 1.8f, 2.9f},
                   Case{3, 1, 0.7f, 1.3f, 1.85f}}) {
        SCOPED_TRACE(testing::Message() << "M " << c.matureFactor << ", L " << c.lifeFactor);
        // Clears the events and the frame count, so that each case is timed from zero.
        owner = Owner();
        witherFrame = -1;
        GamePlayCarrot* carrot = plant("1", c.matureFactor, c.lifeFactor);
        ASSERT_NE(carrot, nullptr);
        carrot->born();
        // The extra 0.3 s gives a second death report the chance to show up.
        live(pieces_test::framesIn(c.die + 0.3f), carrot);
        EXPECT_NEAR(owner.frameOf("mature") / 60.0f, c.mature, 0.05f);
        EXPECT_NEAR(witherFrame / 60.0f, c.wither, 0.05f);
        EXPECT_NEAR(owner.frameOf("die") / 60.0f, c.die, 0.07f);
        EXPECT_EQ(owner.count("die"), 1);
    }
}

TEST_F(CarrotTest, WithLifeFactorTwoThePopTakesPointEightSeconds) {
    GamePlayCarrot* carrot = plant("2", 1, 2);
    carrot->setBaseScale(0.5f);
    carrot->born();
    // born() sets the horizontal scale to zero at once, before a frame has run.
    EXPECT_EQ(carrot->getScaleX(), 0.0f);
    live(pieces_test::framesIn(0.4f));
    EXPECT_NEAR(carrot->getScaleX(), 0.4f, 0.04f);  // 0.8 × base at the end of the stretch
    EXPECT_NEAR(carrot->getScaleY(), 0.75f, 0.04f);
    live(pieces_test::framesIn(0.2f));
    // At 0.6 s the carrot is squashed: 1.2 × base across and 0.7 × base upwards, with a base of
    // 0.5.
    EXPECT_NEAR(carrot->getScaleX(), 0.6f, 0.04f);
    EXPECT_NEAR(carrot->getScaleY(), 0.35f, 0.04f);
    live(pieces_test::framesIn(0.15f));
    // At 0.75 s the pop is still settling. It ends at 0.4 × 2 = 0.8 s, so by 0.85 s both scales
    // equal the base exactly.
    EXPECT_NE(carrot->getScaleY(), 0.5f);
    live(pieces_test::framesIn(0.1f));
    EXPECT_FLOAT_EQ(carrot->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(carrot->getScaleY(), 0.5f);
}

TEST_F(CarrotTest, TheGlowFadesInWhileMatureAndOutWhileWithering) {
    GamePlayCarrot* carrot = plant("1");
    carrot->born();
    // Just before maturing at 0.7 s, so the glow must not have started.
    live(pieces_test::framesIn(0.65f));
    EXPECT_EQ(carrot->getGlowSprite()->getOpacity(), 0);
    live(pieces_test::framesIn(0.3f));  // mature at 0.7 s, glow full 0.2 s later
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeWither);
    // At 1.3 s the glow has faded out, and the carrot, which dies at 1.45 s, is still there to be
    // asked.
    live(pieces_test::framesIn(0.35f));
    EXPECT_EQ(carrot->getGlowSprite()->getOpacity(), 0);

    GamePlayCarrot* plain = plant("2");
    EXPECT_EQ(plain->getGlowSprite(), nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    plain->born();
    live(pieces_test::framesIn(2));
    // One death is the first carrot's, which finished its life during these two seconds, and the
    // other is the plain one's.
    EXPECT_EQ(owner.count("die"), 2);
}

TEST_F(CarrotTest, TheGlowIsFullWhileTheCarrotIsMature) {
    GamePlayCarrot* carrot = plant("1", 3, 1);  // mature from 0.7 s to 1.3 s
    carrot->born();
    // The glow is full from 0.7 + 0.2 = 0.9 s, so 1.0 s lies safely between that and withering at
    // 1.3 s.
    live(pieces_test::framesIn(1.0f));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeMature);
    EXPECT_EQ(carrot->getGlowSprite()->getOpacity(), 255);
}

TEST_F(CarrotTest, PullsOnlyAboveThirtyTwoPoints) {
    struct Case {
        float dy;
        bool pulls;
        float scaleY;
    };
    // The stretch is dy / 40 + 1: a drag of 10 gives 1.25 and one of 32 gives 1.8. Exactly 32 does
    // not pull yet. At 32.01 the carrot is pulled without being stretched by that move, and a
    // downward drag never makes it shorter than normal.
    for (Case c :
         {Case{32, false, 32 / kFrameHeight + 1}, Case{32.01f, true, 1},
          Case{10, false, 10 / kFrameHeight + 1}, Case{0, false, 1}, Case{-50, false, 1}}) {
        SCOPED_TRACE(c.dy);
        owner = Owner();
        GamePlayCarrot* carrot = plant("2");
        Vec2 start(330, 420);
        Ref<Touch> touch = touchAt(start);
        EXPECT_TRUE(carrot->touchBegan(touch));
        touch->setLocation(Vec2(start.x + 70, start.y + c.dy));  // sideways plays no part
        carrot->touchMoved(touch);
        EXPECT_EQ(carrot->isPulled(), c.pulls);
        EXPECT_EQ(owner.count("pulled"), c.pulls ? 1 : 0);
        EXPECT_FLOAT_EQ(carrot->getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(carrot->getScaleX(), 1);
        // Pulling does not remove the carrot by itself here, so it is taken out before the next
        // case.
        carrot->removeFromParent();
    }
}

TEST_F(CarrotTest, AfterThePullTheSameTouchDoesNothing) {
    GamePlayCarrot* carrot = plant("2");
    carrot->born();
    live(pieces_test::framesIn(0.5f));
    Ref<Touch> touch = touchAt(Vec2(320, 410));
    carrot->touchBegan(touch);
    // 40 points upwards, beyond the limit of 32.
    touch->setLocation(Vec2(320, 450));
    carrot->touchMoved(touch);
    ASSERT_TRUE(carrot->isPulled());
    float scaleY = carrot->getScaleY();

    // Were the touch still followed, 15 points above the start would set the scale to 15 / 40 + 1
    // = 1.375.
    touch->setLocation(Vec2(320, 425));
    carrot->touchMoved(touch);
    carrot->touchEnded(touch);
    // A pulled carrot still accepts a new touch, but the touch has no effect on it.
    EXPECT_TRUE(carrot->touchBegan(touchAt(Vec2(320, 410))));
    // Longer than the whole normal life of 1.45 s, so a carrot that had started again would have
    // matured by now.
    live(pieces_test::framesIn(3));
    EXPECT_EQ(owner.count("pulled"), 1);
    EXPECT_EQ(owner.count("mature"), 0) << "a pulled carrot stays where it was stopped";
    EXPECT_EQ(carrot->getScaleY(), scaleY);
}

TEST_F(CarrotTest, DraggingBackDownKeepsTheStretchUntilTheFingerLifts) {
    GamePlayCarrot* carrot = plant("2");
    carrot->setBaseScale(0.8f);
    Ref<Touch> touch = touchAt(Vec2(320, 410));
    carrot->touchBegan(touch);
    touch->setLocation(Vec2(320, 430));
    carrot->touchMoved(touch);
    // 20 points of drag on a base scale of 0.8 give (20 / 40 + 1) × 0.8 = 1.2.
    float stretched = (20 / kFrameHeight + 1) * 0.8f;
    EXPECT_FLOAT_EQ(carrot->getScaleY(), stretched);
    touch->setLocation(Vec2(320, 380));
    carrot->touchMoved(touch);
    EXPECT_FLOAT_EQ(carrot->getScaleY(), stretched);
    // Passing time does not shrink it either while the finger is down.
    live(10);
    EXPECT_FLOAT_EQ(carrot->getScaleY(), stretched);

    carrot->touchEnded(touch);
    // The spring back takes several frames: after three it is on its way, and after seven it rests
    // exactly on the base scale.
    live(3);
    EXPECT_GT(carrot->getScaleY(), 0.8f);
    EXPECT_LT(carrot->getScaleY(), stretched);
    live(4);
    EXPECT_FLOAT_EQ(carrot->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(carrot->getScaleX(), 0.8f);
}

TEST_F(CarrotTest, AHeldCarrotStandsStillAndGoesOnFromWhereItStopped) {
    GamePlayCarrot* carrot = plant("1");
    carrot->born();
    live(pieces_test::framesIn(0.5f));  // growing: 0.2 s of the grow-up animation left
    Ref<Touch> touch = touchAt(Vec2(320, 410));
    carrot->touchBegan(touch);
    // Five seconds exceed a whole life, so without the hold the carrot would have matured and
    // died.
    live(pieces_test::framesIn(5));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeSeedling);
    EXPECT_EQ(owner.count("mature"), 0);

    carrot->touchCancelled(touch);
    // Time goes on from 0.5 s: 0.65 s is still before maturing at 0.7 s, and 0.75 s is past it.
    live(pieces_test::framesIn(0.15f));
    EXPECT_EQ(owner.count("mature"), 0);
    live(pieces_test::framesIn(0.1f));
    EXPECT_EQ(owner.count("mature"), 1);

    // Held while mature: it does not wither.
    carrot->touchBegan(touchAt(Vec2(320, 410)));
    live(pieces_test::framesIn(3));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeMature);
    // This is a different Touch object from the one that began the hold, and it still has to end
    // it.
    carrot->touchEnded(touch);
    // About 0.05 s of the 0.2 s mature time had passed before the hold, so 0.3 s more is enough to
    // reach withering.
    live(pieces_test::framesIn(0.3f));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeWither);
}

TEST_F(CarrotTest, AnEndWithoutABeganDoesNotWakeAPausedCarrot) {
    GamePlayCarrot* carrot = plant("2");
    carrot->born();
    // Paused from outside, as when the game itself stops, and not by a touch.
    carrot->pauseSchedulerAndActions();
    carrot->touchEnded(touchAt(Vec2(320, 410)));
    live(pieces_test::framesIn(1));
    // Still at the zero that born() set: the pop has not advanced, so the stray end did not resume
    // the carrot.
    EXPECT_EQ(carrot->getScaleX(), 0.0f);
}

TEST_F(CarrotTest, AStayMatureCarrotRestsOnItsLastMatureFrame) {
    GamePlayCarrot* carrot = plant("2");
    carrot->setStayMature(true);
    carrot->born();
    // Well past the usual death at 1.45 s, so resting in the mature stage is lasting and not just
    // a delay.
    live(pieces_test::framesIn(5));
    EXPECT_EQ(carrot->getGrowthStage(), CarrotGrowthStageTypeMature);
    EXPECT_EQ(owner.count("mature"), 1);
    EXPECT_EQ(owner.count("die"), 0);
    EXPECT_EQ(carrot->displayFrame(),
              SpriteFrameCache::getInstance()->spriteFrameByName("pieces_mature_2.png"));
}

TEST_F(CarrotTest, TheOwnerMayRemoveTheCarrotWhileItMatures) {
    long baseline = 0;
    {
        GamePlayCarrot* warmUp = plant("1");  // loads the frames and images into the caches
        warmUp->removeFromParent();
        runFrames(1);
        // Taken after a frame has run, so that the removed carrot and its autoreleased helpers are
        // already gone from the count.
        baseline = Object::liveObjectCount();
    }
    owner.removeOnMature = true;
    GamePlayCarrot* carrot = plant("1");
    carrot->born();
    // Runs beyond the normal time of death, so steps left over after the removal would have had
    // their turn.
    live(pieces_test::framesIn(2));
    EXPECT_EQ(owner.count("mature"), 1);
    EXPECT_EQ(owner.count("die"), 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Object::liveObjectCount(), baseline);
}

TEST_F(CarrotTest, NothingOfACarrotOutlivesItsLife) {
    GamePlayCarrot* warmUp = plant("1");
    warmUp->removeFromParent();
    runFrames(1);
    long baseline = Object::liveObjectCount();

    GamePlayCarrot* died = plant("1");
    died->born();
    // Lets the second carrot leave by being pulled while the first leaves by dying, so both ways
    // out are covered by one count.
    owner.removeOnPull = true;
    GamePlayCarrot* pulled = plant("2");
    pulled->born();
    live(pieces_test::framesIn(0.5f));
    {
        // Kept in its own scope so that the touch is released before live objects are counted.
        Ref<Touch> touch = touchAt(Vec2(320, 410));
        pulled->touchBegan(touch);
        touch->setLocation(Vec2(320, 460));
        pulled->touchMoved(touch);
    }
    live(pieces_test::framesIn(2));
    EXPECT_EQ(owner.count("die"), 1);
    EXPECT_EQ(owner.count("pulled"), 1);
    EXPECT_EQ(Object::liveObjectCount(), baseline);
}

}  // namespace

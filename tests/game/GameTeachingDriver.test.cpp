/*
 * Checks how the three tutorials look to the driver: how words start them, what state they report,
 * and whether they free what they made. Scenes come from the driver's registry by name or straight
 * from their factories, and a shared base layer gives access to the play flag and the exit. The
 * fixture fills the registry before a test and empties it afterwards.
 */
#include <functional>
#include <string>
#include <vector>

#include "GameDriverScenes.h"
#include "GameItemTeachingLayer.h"
#include "GameItemTeachingScene.h"
#include "GameTeachingLayer.h"
#include "GameTeachingScene.h"
#include "GameTimeTeachingLayer.h"
#include "GameTimeTeachingScene.h"
#include "TeachingTestSupport.h"
#include "engine/automation/DriverScenes.h"
#include "engine/automation/JsonWriter.h"

using namespace engine;
using teaching_test::TeachingTest;

namespace {

const char* const kTeachingScenes[] = {"GameTeachingScene", "GameItemTeachingScene",
                                       "GameTimeTeachingScene"};

class TeachingDriverTest : public TeachingTest {
protected:
    void SetUp() override {
        TeachingTest::SetUp();
        // Cleared before registering, so that a test begins with the game's scenes alone, whatever
        // was registered earlier.
        clearDriverScenes();
        registerGameDriverScenes();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the registry goes before the base fixture is taken
        // down.
        clearDriverScenes();
        TeachingTest::TearDown();
    }
    // Gives null for a null scene, for a scene without exactly one child and for a child of
    // another type, so one null check in a test covers these cases.
    static GameTeachingFrameLayer* frameOf(Scene* scene) {
        return scene && scene->getChildrenCount() == 1
                   ? dynamic_cast<GameTeachingFrameLayer*>(scene->getChildren()[0])
                   : nullptr;
    }
    // The node writes just its own keys, so the braces around them have to be opened and closed
    // here.
    static std::string stateOf(const Node* node) {
        JsonWriter json;
        json.beginObject();
        node->writeDriverState(json);
        json.endObject();
        return json.str();
    }
};

TEST_F(TeachingDriverTest, EachTutorialStartsWithOrWithoutThePlayWord) {
    for (const char* name : kTeachingScenes) {
        SCOPED_TRACE(name);
        std::string error;
        Scene* plain = makeDriverScene(name, {}, error);
        ASSERT_NE(frameOf(plain), nullptr) << error;
        EXPECT_STREQ(plain->className(), name);
        EXPECT_FALSE(frameOf(plain)->isPlayAfterwards());
        Scene* flagged = makeDriverScene(name, {"play"}, error);
        ASSERT_NE(frameOf(flagged), nullptr) << error;
        EXPECT_TRUE(frameOf(flagged)->isPlayAfterwards());
        // Two ways to be refused: a word that is not known, and the known word given twice.
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"true"}, std::vector<std::string>{"play", "play"}}) {
            // Emptied before each try, or the message of the previous one could satisfy the check
            // below.
            error.clear();
            EXPECT_EQ(makeDriverScene(name, words, error), nullptr);
            EXPECT_NE(error.find("expected no word or \"play\""), std::string::npos) << error;
        }
    }
}

TEST_F(TeachingDriverTest, GameStateTellsStepAndJudgments) {
    GameTeachingLayer* basic = start(GameTeachingScene::scene(false))->getTeachingLayer();
    runSeconds(1);
    EXPECT_TRUE(basic->hasDriverState());
    // Compared as one text, so the order of the keys counts too: a key added or moved in the layer
    // needs the same change here.
    EXPECT_EQ(stateOf(basic),
              "{\"playAfterwards\":false,\"step\":2,\"upInfo\":\"等待叶子长大变成熟\","
              "\"downInfo\":\"\",\"touchEnabled\":false,\"progress\":1,\"carrot\":false,"
              "\"finger\":false,\"judgments\":[]}");

    GameTimeTeachingLayer* time = start(GameTimeTeachingScene::scene(true))->getTeachingLayer();
    // Read before a frame is run by this test, which is why the bar is still at 100 and the script
    // at step 1.
    EXPECT_EQ(stateOf(time),
              "{\"playAfterwards\":true,\"step\":1,\"upInfo\":\"\",\"downInfo\":\"\","
              "\"touchEnabled\":false,\"percentage\":100,\"itemButton\":true,"
              "\"itemMenuEnabled\":false,\"doubleTapPhase\":false,\"firstTapPending\":false,"
              "\"finger\":false,\"judgments\":[]}");

    GameItemTeachingLayer* item = start(GameItemTeachingScene::scene(false))->getTeachingLayer();
    EXPECT_EQ(stateOf(item),
              "{\"playAfterwards\":false,\"step\":2,\"upInfo\":\"\",\"downInfo\":\"\","
              "\"touchEnabled\":false,\"snailPressed\":false,\"lastItemID\":\"\","
              "\"statusID\":\"\",\"statusRunning\":false,\"diamondBurst\":0,\"finger\":false}");
}

// Each tutorial, walked a while and then left, frees everything it made: with the image
// caches emptied, every run ends at the same count of live objects.
TEST_F(TeachingDriverTest, LiveObjectsReturnToTheirBaselineAfterEachTutorial) {
    struct Case {
        const char* name;
        float seconds;
    };
    for (const Case& c : {Case{"GameTeachingScene", 12}, Case{"GameItemTeachingScene", 9},
                          Case{"GameTimeTeachingScene", 9}}) {
        SCOPED_TRACE(c.name);
        // The counts are compared with one another, not with a fixed number. A tutorial that left
        // one object behind would give, say, 50, 51 and 52 and fail.
        long counts[3] = {0, 0, 0};
        for (long& count : counts) {
            std::string error;
            Scene* scene = makeDriverScene(c.name, {}, error);
            ASSERT_NE(scene, nullptr);
            start(scene);
            // Touch whatever the tutorial offers, so its pieces run: the carrot, the snail,
            // the item button.
            for (int frame = 0; frame < pieces_test::framesIn(c.seconds); frame += 30) {
                tap(Vec2(440, 420));
                tap(Vec2(320, 760));
                tap(Vec2(570, 888));
                runFrames(28);
            }
            GameTeachingFrameLayer* frame = frameOf(scene);
            // Leaves as the exit button would, then the 2 s below let the change of scene finish
            // before the director is reset.
            frame->exitTeaching();
            runSeconds(2);
            resetDirector();
            // Drained first because waiting objects may still hold pictures, and once more after
            // the caches are emptied to let go of what that step left in the pool.
            AutoreleasePool::current().drain();
            SpriteFrameCache::getInstance()->removeSpriteFrames();
            TextureCache::getInstance()->removeAllTextures();
            AutoreleasePool::current().drain();
            count = Object::liveObjectCount();
            // Comes after the count, so whatever it makes cannot alter this run's figure, and
            // before the next run, which would otherwise start from emptied caches.
            indexPages();
        }
        EXPECT_EQ(counts[1], counts[0]);
        EXPECT_EQ(counts[2], counts[1]);
    }
}

}  // namespace

/*
 * Brings up the real home screen and checks what opens over it, where its buttons lead and what it
 * stores. visit() is the hub: it drops the running scene, builds a home screen, lets a second pass
 * and keeps the layer in home, which gift() and login() then search. Stored flags and
 * GameGlobalData::s_LoginTime decide which popup appears, so tests set them before visit(). Taps
 * at fixed points act as the player, and results are read from child layers, the director's next
 * scene, the stored flags and the recorded sound calls.
 */
#include "GameHomeLayer.h"

#include "FrontTestSupport.h"
#include "GameBox.h"
#include "GameGlobalData.h"
#include "GameHelpLayer.h"
#include "GameHomeScene.h"
#include "GameHostBridge.h"
#include "GameLoginLayer.h"
#include "GameLotteryLayer.h"
#include "GameQuitLayer.h"
#include "GameSceneFlow.h"
#include "GameTeachingLayer.h"
#include "GameTeachingScene.h"
#include "GameTransitionMask.h"
#include "ItemTypeManager.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/HostCall.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using front_test::countCalls;

namespace {

class GameHomeTest : public front_test::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        // A static outlives the scene and the test, so it is put back here and again in
        // TearDown(); otherwise a reward left due by one test could open in the next.
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
    }
    void TearDown() override {
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
        FrontTest::TearDown();
    }
    // A new home screen replaces whatever ran, as a return from play does.
    GameHomeLayer* visit() {
        resetDirector();
        GameHomeScene* scene = GameHomeScene::scene();
        if (!scene) return nullptr;
        runScene(scene);
        runSeconds(1.0f);
        home = scene->getHomeLayer();
        return home;
    }
    // Searches below the home screen of the latest visit(), so that must have succeeded first.
    // Null means the gift is not open.
    GameBox* gift() const { return find<GameBox>(home); }
    GameLoginLayer* login() const { return find<GameLoginLayer>(home); }

    // The transition the home screen has handed to the director, or null.
    static GameTransitionMask* pendingMask() {
        return dynamic_cast<GameTransitionMask*>(Director::getInstance()->getNextScene());
    }

    GameHomeLayer* home = nullptr;
};

TEST_F(GameHomeTest, FirstVisitGiftComesBackUntilAcceptedAndGivesItsItemsOnce) {
    ASSERT_NE(visit(), nullptr);
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getBoxType(), BoxTypeFirstVisit);
    pieces_test::tapAt(Vec2(590, 750));  // close
    EXPECT_EQ(gift(), nullptr);
    // Closing leaves Free_Box false, and that flag is what brings the gift back on the next visit.
    EXPECT_FALSE(store().getBoolForKey("Free_Box"));

    ASSERT_NE(visit(), nullptr);
    ASSERT_NE(gift(), nullptr) << "closing keeps the gift due";
    pieces_test::tapAt(Vec2(320, 300));  // OK
    EXPECT_EQ(gift(), nullptr);
    EXPECT_TRUE(store().getBoolForKey("Free_Box"));
    EXPECT_EQ(record()->itemCount("1005"), 2u);
    EXPECT_EQ(record()->itemCount("2001"), 2u);

    // Two more visits show that the gift stays away and the counts stay at 2 rather than growing
    // to 4 or 6.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(visit(), nullptr);
        EXPECT_EQ(gift(), nullptr);
    }
    EXPECT_EQ(record()->itemCount("1005"), 2u);
    EXPECT_EQ(record()->itemCount("2001"), 2u);
}

TEST_F(GameHomeTest, LoginRewardOpensOncePerProcessAfterARoundAndNotOverTheGift) {
    // With the gift marked as taken, the reward depends on s_LoginTime alone in the first three
    // visits.
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    EXPECT_EQ(login(), nullptr) << "no round started yet";

    GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeRewardDue;
    ASSERT_NE(visit(), nullptr);
    EXPECT_NE(login(), nullptr);
    EXPECT_EQ(GameGlobalData::s_LoginTime, GameGlobalData::kLoginTimeRewardOpened);
    ASSERT_NE(visit(), nullptr);
    EXPECT_EQ(login(), nullptr) << "once per process";

    // Over the first-visit gift it waits until the gift is answered, by OK or close.
    for (Vec2 answer : {Vec2(590, 750), Vec2(320, 300)}) {
        // Brings the gift back, as the flag has been true since the start of the test. The state
        // below is set again too, because the visit before left it at opened.
        store().setBoolForKey("Free_Box", false);
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeRewardDue;
        ASSERT_NE(visit(), nullptr);
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(login(), nullptr);
        // Waiting must not use up the reward: the state stays due until the gift is answered, then
        // turns to opened.
        EXPECT_EQ(GameGlobalData::s_LoginTime, GameGlobalData::kLoginTimeRewardDue);
        pieces_test::tapAt(answer);
        EXPECT_EQ(gift(), nullptr);
        ASSERT_NE(login(), nullptr);
        EXPECT_EQ(login()->getZOrder(), 100);
        EXPECT_EQ(GameGlobalData::s_LoginTime, GameGlobalData::kLoginTimeRewardOpened);
    }
}

TEST_F(GameHomeTest, EachVisitUnlocksTheItemsAndRaisesTheOrdinaryLevelsWithinTheirRange) {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    for (int visitNumber = 1; visitNumber <= 3; ++visitNumber) {
        SCOPED_TRACE(visitNumber);
        ASSERT_NE(visit(), nullptr);
        EXPECT_TRUE(record()->isItemUnlock("2001"));
        EXPECT_EQ(record()->itemLevelWithItemTypeID("2001"), 1u);
        for (const char* id : {"1001", "1002", "1003", "1004", "1005"}) {
            ItemTypeData* item = items->itemTypeDataByID(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_TRUE(record()->isItemUnlock(id));
            // Each visit adds five levels on top of 1, giving 6, 11, then 16, cut to the item's
            // maximum. An item with a maximum of 10, say, would read 6, 10, 10. Item 2001 stays at
            // level 1 throughout.
            std::uint32_t expected =
                std::min<std::uint32_t>(1 + 5 * visitNumber, item->getMaxLevel());
            EXPECT_EQ(record()->itemLevelWithItemTypeID(id), expected) << id;
        }
    }
}

TEST_F(GameHomeTest, StartTappedTwiceStartsOneRoundAndStopsTheMusic) {
    store().setBoolForKey("Free_Box", true);
    store().setBoolForKey("game_first", true);
    ASSERT_NE(visit(), nullptr);
    // Empties the recorded calls, so the counts below cover the two taps and not the entry music.
    sound->takeCalls();
    pieces_test::tapAt(Vec2(320, 260));
    GameTransitionMask* mask = pendingMask();
    ASSERT_NE(mask, nullptr);
    pieces_test::tapAt(Vec2(320, 260));
    // Comparing pointers catches a second transition that replaces the first one before it runs.
    EXPECT_EQ(pendingMask(), mask) << "the second tap starts nothing";
    EXPECT_FALSE(home->getMainMenu()->isEnabled());
    std::vector<std::string> calls = sound->takeCalls();
    EXPECT_EQ(countCalls(calls, "playEffect", "file=button_effect.mp3"), 1);
    EXPECT_EQ(countCalls(calls, "stopBackgroundMusic"), 1);
    // Long enough for the mask transition to end and the play scene to be running.
    runSeconds(1.7f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GamePlayScene");
}

TEST_F(GameHomeTest, FirstStartShowsTheHelpPageThatLeadsOnToPlay) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    pieces_test::tapAt(Vec2(320, 260));
    GameHelpLayer* help = find<GameHelpLayer>(home);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isPlayAfterwards());
    EXPECT_EQ(help->getZOrder(), 10);
    EXPECT_EQ(pendingMask(), nullptr);
    EXPECT_TRUE(store().getBoolForKey("game_first"));
    pieces_test::tapAt(Vec2(320, 568));
    ASSERT_NE(pendingMask(), nullptr);
    runSeconds(1.7f);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GamePlayScene");
}

TEST_F(GameHomeTest, HelpButtonOpensAPageThatReturnsHome) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    pieces_test::tapAt(Vec2(320, 120));
    GameHelpLayer* help = find<GameHelpLayer>(home);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isPlayAfterwards());
    pieces_test::tapAt(Vec2(320, 568));
    EXPECT_EQ(find<GameHelpLayer>(home), nullptr);
    // Unlike the first-start page, leaving this one queues no scene. It still sets game_first, so
    // a later Start would skip the help page.
    EXPECT_EQ(pendingMask(), nullptr);
    EXPECT_TRUE(store().getBoolForKey("game_first"));
    EXPECT_TRUE(home->getMainMenu()->isEnabled());
}

TEST_F(GameHomeTest, LotteryButtonOpensTheWheelOverTheHome) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    pieces_test::tapAt(Vec2(60, 80));
    GameLotteryLayer* lottery = find<GameLotteryLayer>(home);
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(lottery->getParent(), home);
    EXPECT_EQ(lottery->getZOrder(), 10);
}

TEST_F(GameHomeTest, MusicPlaysOnEntryAndTheToggleStartsAtZeroOnEveryVisit) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    // Taking the calls also empties the list, so the exact comparisons below see nothing but the
    // toggle's own calls.
    EXPECT_EQ(countCalls(sound->takeCalls(), "playBackgroundMusic file=homeBack.mp3 loop=true"), 1);
    ASSERT_NE(home->getMusicToggle(), nullptr);
    EXPECT_EQ(home->getMusicToggle()->getSelectedIndex(), 0u);

    pieces_test::tapAt(Vec2(580, 50));
    EXPECT_EQ(home->getMusicToggle()->getSelectedIndex(), 1u);
    // The whole list is compared, so order counts and an added button sound would fail the test.
    // Index 1 is the paused state.
    EXPECT_EQ(sound->takeCalls(),
              (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}));
    pieces_test::tapAt(Vec2(580, 50));
    EXPECT_EQ(sound->takeCalls(),
              (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));

    // Leaves the toggle at 1, so that 0 on the next visit is a fresh start and not a leftover.
    pieces_test::tapAt(Vec2(580, 50));
    ASSERT_NE(visit(), nullptr);
    EXPECT_EQ(home->getMusicToggle()->getSelectedIndex(), 0u) << "the state is not stored";
}

// The tutorials control opens the basic tutorial without its play-afterwards flag, so its
// exit and its end lead back here; the first-play help path stays as it was.
TEST_F(GameHomeTest, TutorialsButtonOpensTheBasicTutorialThatReturnsHome) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    pieces_test::tapAt(Vec2(65, 185));
    ASSERT_NE(pendingMask(), nullptr);
    EXPECT_FALSE(home->getMainMenu()->isEnabled());
    runSeconds(1.7f);
    auto* teaching = dynamic_cast<GameTeachingScene*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(teaching, nullptr);
    EXPECT_FALSE(teaching->getTeachingLayer()->isPlayAfterwards());
    EXPECT_TRUE(teaching->getTeachingLayer()->getExitButton()->isVisible());
    // Nothing set the flag before the tap, so false shows that this route leaves the first-play
    // help due.
    EXPECT_FALSE(store().getBoolForKey("game_first", false));
}

// Counts the posts of one notification.
class PostCounter : public Object {
public:
    // Registers itself under the name and counts from then on; the destructor unregisters it, so
    // the centre is not left with an entry for a destroyed counter. The name is kept as a pointer,
    // so its text has to outlive the counter.
    explicit PostCounter(const char* name) : m_name(name) {
        NotificationCenter::getInstance()->addObserver(
            this, notification_selector(PostCounter::count), name);
    }
    ~PostCounter() override { NotificationCenter::getInstance()->removeObserver(this, m_name); }
    void count(Object*) { ++posts; }
    int posts = 0;

private:
    const char* m_name;
};

// Back at home asks the host, and a host whose confirmation is the game's (the desktop) has the
// home screen open its quit question: one at a time; "退出" asks the host to quit, "继续玩" and
// Back close it and home takes touches again.
TEST_F(GameHomeTest, BackOpensTheQuitQuestionThatQuitsOrCloses) {
    enum class Answer { Quit, Stay, Back };
    // Plays the host's part: the exit call answers by posting the notification that makes home
    // open its question. Name and signature come from the bridge's constants so that the lookup
    // matches.
    HostCall::registry().registerStaticVoidMethod(
        kGameHostBridgeClass, GameHostBridge::kExitGame.name, GameHostBridge::kExitGame.signature,
        [] { NotificationCenter::getInstance()->postNotification(kGameAskToQuitNotification); });
    store().setBoolForKey("Free_Box", true);
    for (Answer answer : {Answer::Quit, Answer::Stay, Answer::Back}) {
        SCOPED_TRACE(static_cast<int>(answer));
        ASSERT_NE(visit(), nullptr);
        // Made anew in each pass, so the expected 1 or 0 is not a running total.
        PostCounter quits(kGameQuitNotification);
        // True means nothing in the scene used up Back, and the test then makes the host call
        // itself. With the question open the same call gives false, as the Back case checks.
        ASSERT_TRUE(GameSceneFlow::pressBack());
        platformExitGame();
        platformExitGame();  // a second ask opens no second question
        runSeconds(0.5f);
        GameQuitLayer* question = GameQuitLayer::openInRunningScene();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getParent(), Director::getInstance()->getRunningScene());
        int open = 0;
        // The lookup returns a single layer, so a duplicate has to be found by counting the
        // siblings.
        for (Node* child : question->getParent()->getChildren())
            open += dynamic_cast<GameQuitLayer*>(child) != nullptr;
        EXPECT_EQ(open, 1);
        if (answer == Answer::Quit) {
            pieces_test::tapAt(Vec2(200, 485));
            EXPECT_EQ(quits.posts, 1);
            continue;
        }
        if (answer == Answer::Stay) {
            pieces_test::tapAt(Vec2(430, 485));
        } else {
            EXPECT_FALSE(GameSceneFlow::pressBack()) << "Back answers the question";
        }
        runSeconds(0.5f);
        EXPECT_EQ(GameQuitLayer::openInRunningScene(), nullptr);
        EXPECT_EQ(quits.posts, 0);
        pieces_test::tapAt(Vec2(320, 120));  // help: home takes touches again
        EXPECT_NE(find<GameHelpLayer>(Director::getInstance()->getRunningScene()), nullptr);
    }
    // The registry is shared, so the handler is taken out before other tests run.
    HostCall::registry().unregisterAllStaticMethods();
}

TEST_F(GameHomeTest, TheQuitQuestionLooksAsStored) {
    store().setBoolForKey("Free_Box", true);
    ASSERT_NE(visit(), nullptr);
    // Opened directly, without Back or the host, then given half a second so its opening has ended
    // before the pixels are compared.
    ASSERT_NE(GameQuitLayer::showOverRunningScene(), nullptr);
    runSeconds(0.5f);
    EXPECT_TRUE(testsupport::matchesReference("home_quit_question", host().readPixels(),
                                              host().width(), host().height()));
}

// The home screen drawn from the shipped pages, with the new player's gift over it and without
// it for a returning player: guards the art pipeline's packing of the first frame's pictures.
TEST_F(GameHomeTest, LooksAsShippedWithTheGiftAndWithout) {
    struct Case {
        bool returning;
        const char* reference;
    };
    for (Case c : {Case{false, "home_first_visit_gift"}, Case{true, "home_returning"}}) {
        SCOPED_TRACE(c.reference);
        store().setBoolForKey("Free_Box", c.returning);
        ASSERT_NE(visit(), nullptr);
        EXPECT_EQ(gift() != nullptr, !c.returning);
        runFrames(1);
        EXPECT_TRUE(testsupport::matchesReference(c.reference, host().readPixels(), host().width(),
                                                  host().height()));
    }
}

}  // namespace

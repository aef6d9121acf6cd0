/*
 * Plays whole rounds of the game scene frame by frame and checks the round's state, clock, tally,
 * field and saved record. A test usually sets up the record first, then starts a round, plants and
 * pulls carrots directly or through touches, and runs frames until the state it waits for arrives.
 * Gift and offer popups are found by searching the node tree and answered by calling their menu
 * handlers. The clock, random source, director and user record are shared singletons, so the
 * fixture fixes them before each test, and tests that loop over cases reset the director between
 * rounds.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameBox.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayLayer.h"
#include "GamePlayScene.h"
#include "GameScoreScene.h"
#include "ItemTypeManager.h"
#include "PlayLayersTestSupport.h"
#include "UserDataManager.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"

using namespace engine;
using play_layers_test::PlayLayersTest;

namespace {

// Common ground for the round tests. The helpers that use ASSERT macros must return void, because
// a failed ASSERT returns from the function it stands in.
class PlayRoundTest : public PlayLayersTest {
protected:
    // The base sets up first, then this pins what a round depends on: local time, random seed and
    // the "first_new" flag. With the flag true no new-player gift opens, so startRound() can reach
    // Running without answering a box.
    void SetUp() override {
        PlayLayersTest::SetUp();
        DeviceClock::getInstance().setFixedLocalTime({2014, 3, 20, 10, 0, 0, 0});  // a morning
        RandomSource::getInstance().setSeed(5);
        UserDefault::getInstance().setBoolForKey("first_new", true);
    }
    // The clock is a singleton, so a time fixed here or moved by a test would otherwise carry over
    // into later tests.
    void TearDown() override {
        DeviceClock::getInstance().useRealClock();
        PlayLayersTest::TearDown();
    }

    // Looked up on each use rather than kept, since resetForTesting() drops the record between
    // rounds in the live-object test.
    static UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }

    /// Runs a new play scene; with `untilRunning` also its count-down.
    void startRound(bool untilRunning = true) {
        // The scene must be running, and one frame run, before the play layer's state is of use.
        // Afterwards `scene` and `play` point into the current round and are replaced by the next
        // call.
        scene = GamePlayScene::scene();
        ASSERT_NE(scene, nullptr);
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        play = scene->getPlayLayer();
        if (!untilRunning) return;
        // Waits at most 600 frames, ten seconds at the 60 frames per second these tests count
        // with, so a round that stays held fails the assertion below instead of hanging.
        for (int i = 0; i < 600 && !isRunning(); ++i) runFrames(1);
        ASSERT_TRUE(isRunning());
        // Carrots made while waiting would occupy holes and spoil exact counts, and the start-up
        // sounds would mix with those a test checks.
        clearField();
        takeSounds();
    }
    /// Takes the carrots the round has made so far off the field.
    void clearField() {
        // The loop reads count() on each turn while clearing, so it relies on this array not
        // shrinking as carrots leave the field.
        Array* carrots = play->getField().allCarrots();
        for (unsigned i = 0; i < carrots->count(); ++i)
            play->clearCarrot(carrots->at<GamePlayCarrot>(i));
    }
    bool isRunning() const { return play->getRoundState() == GamePlayRoundState::Running; }
    /// Runs frames until the round reaches `state`; the frames it took, or -1.
    int runUntil(GamePlayRoundState state, int limit = 60 * 40) {
        // The state is checked before a frame is run, so 0 means the round was already there. The
        // default limit of 2400 frames is 40 seconds, longer than the 30 seconds on a fresh clock.
        for (int i = 0; i < limit; ++i) {
            if (play->getRoundState() == state) return i;
            runFrames(1);
        }
        return -1;
    }
    /// The gift popup over the running scene (or in the play layer), or nullptr.
    static GameBox* findBox(Node* root) {
        // Depth-first search that tests a node before its children and stops at the first box, so
        // it finds one whether it hangs in the scene or deeper in the play layer.
        if (auto* box = dynamic_cast<GameBox*>(root)) return box;
        for (Node* child : root->getChildren())
            if (GameBox* box = findBox(child)) return box;
        return nullptr;
    }
    GameBox* runningBox() const { return findBox(Director::getInstance()->getRunningScene()); }

    // Stage 0 leaves the carrot as generated, 1 matures it, and 2 matures and then withers it, so
    // withering is reached through maturity. The result is nullptr when the hole holds no carrot
    // afterwards.
    GamePlayCarrot* plant(const char* seedling, int hole, int stage = 0) {
        play->generateCarrotWithSeedlingTypeID(String::create(seedling), hole);
        GamePlayCarrot* carrot = play->carrotAtHole(hole);
        if (carrot && stage >= 1) carrot->mature();
        if (carrot && stage >= 2) carrot->wither();
        return carrot;
    }
    // Plants and pulls in one step. Pulling empties the hole, which is why tests can call this on
    // hole 0 again and again to build a combo.
    void pull(const char* seedling, int hole, int stage) {
        GamePlayCarrot* carrot = plant(seedling, hole, stage);
        ASSERT_NE(carrot, nullptr);
        carrot->pulledOut();
    }
    // Flying carrots are told apart from other effects by z-order and by being sprites; originals
    // and score copies use different z-orders.
    std::vector<Node*> flights(int zOrder) const {
        std::vector<Node*> found;
        for (Node* child : play->getEffectLayer()->getChildren())
            if (child->getZOrder() == zOrder && dynamic_cast<Sprite*>(child))
                found.push_back(child);
        return found;
    }
    bool played(const std::vector<std::string>& files, const std::string& file) {
        return std::find(files.begin(), files.end(), file) != files.end();
    }

    /// Pulls mature carrots until the combo reaches `combo`, then takes the gift.
    void takeComboGift(unsigned combo) {
        // Gifts met on the way are declined so that only the last one counts. For 16, the box at
        // combo 8 is cancelled, the one at 16 stays open when the loop ends, and it is then
        // accepted. `combo` must be a value at which a gift appears.
        while (play->getTally().getCombo() < combo) {
            pull("1", 0, 1);
            if (GameBox* box = runningBox()) {
                if (play->getTally().getCombo() < combo) box->menuCancel(nullptr);
            }
        }
        ASSERT_NE(runningBox(), nullptr);
        runningBox()->menuOK(nullptr);
    }

    GamePlayScene* scene = nullptr;
    GamePlayLayer* play = nullptr;
};

TEST_F(PlayRoundTest, NewPlayerGiftGivesItemsAndLeadsToTheCountDown) {
    // Undoes the fixture's setting before the scene is made, so this round begins with the gift.
    UserDefault::getInstance().setBoolForKey("first_new", false);
    const unsigned before1005 = record()->itemCount("1005");
    const unsigned before2001 = record()->itemCount("2001");
    // The round waits in Gift until the box is answered, so asking startRound() to wait for
    // Running would use up its frames and fail.
    startRound(false);
    EXPECT_EQ(play->getRoundState(), GamePlayRoundState::Gift);
    GameBox* box = runningBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBoxType(), BoxTypeNewPlayer);
    // This gift belongs to the play layer at z-order 300, unlike the combo gift, which is checked
    // at 10.
    EXPECT_EQ(box->getParent(), play);
    EXPECT_EQ(box->getZOrder(), 300);
    box->menuOK(nullptr);
    EXPECT_EQ(record()->itemCount("1005"), before1005 + 1);
    EXPECT_EQ(record()->itemCount("2001"), before2001 + 1);
    // Accepting also sets the flag, which keeps the gift from coming back in a later round.
    EXPECT_TRUE(UserDefault::getInstance().getBoolForKey("first_new", false));
    EXPECT_EQ(play->getRoundState(), GamePlayRoundState::CountDown);
    EXPECT_GE(runUntil(GamePlayRoundState::Running, 600), 0);
}

// Runs three rounds: decline at once, accept twice, and accept then decline. Each must end with
// the offer count at 2, because a refusal uses up whatever offers were left.
TEST_F(PlayRoundTest, TimeOffersComeAtOneSecondAtMostTwice) {
    struct Case {
        bool acceptFirst, acceptSecond;
    };
    for (const Case k : {Case{false, false}, Case{true, true}, Case{true, false}}) {
        startRound();
        const int firstOffer = runUntil(GamePlayRoundState::Offer);
        // The clock starts at 30 and the offer comes at 1, so 29 seconds pass, or 1740 frames; two
        // frames of slack absorb rounding in the summed frame times.
        EXPECT_NEAR(firstOffer, 29 * 60, 2);  // after 29 s of running play
        EXPECT_NEAR(play->getRemainTime(), 1, 0.02);
        ASSERT_NE(runningBox(), nullptr);
        EXPECT_EQ(runningBox()->getBoxType(), BoxTypeTimeOffer);
        if (k.acceptFirst) {
            runningBox()->menuOK(nullptr);
            // Accepting adds 15 seconds to the one left. The next offer again comes at 1 second,
            // hence 15 × 60 = 900 frames below.
            EXPECT_NEAR(play->getRemainTime(), 16, 0.02);
            EXPECT_NEAR(runUntil(GamePlayRoundState::Offer), 15 * 60, 2);
            if (k.acceptSecond) {
                runningBox()->menuOK(nullptr);
                EXPECT_NEAR(play->getRemainTime(), 16, 0.02);
            } else {
                runningBox()->menuCancel(nullptr);
            }
        } else {
            runningBox()->menuCancel(nullptr);
        }
        EXPECT_EQ(play->getTimeOfferCount(), 2);
        const int toTimeOut = runUntil(GamePlayRoundState::TimingOut);
        // After a second acceptance 16 seconds are left and no third offer interrupts them, giving
        // 960 frames. In the other two cases one second is left, giving 60. A wait that never ends
        // returns -1 and fails here as well.
        EXPECT_NEAR(toTimeOut, (k.acceptSecond ? 16 : 1) * 60, 2);
        EXPECT_FLOAT_EQ(play->getRemainTime(), 0);
        resetDirector();
    }
}

// startRound() has emptied the field, so the carrots found here were made by the running round
// itself within this second.
TEST_F(PlayRoundTest, SeedlingsComeWhileTheRoundRuns) {
    startRound();
    runSeconds(1);
    EXPECT_GE(play->getField().carrotCount(), 2u);
    for (const auto& entry : *play->getField().getCarrotsByHole()) {
        auto* carrot = static_cast<GamePlayCarrot*>(entry.second.get());
        EXPECT_LT(carrot->getHoleIndex(), 9);  // map 1 has nine holes; keys 9–13 make none
        EXPECT_EQ(carrot->getCarrotSeedlingTypeID()->getString(), "1");
    }
}

// The sound needs both a combo of at least three and a withered carrot. Two then withered is
// silent, three then withered sounds, and three then an unripe seedling is silent, yet the combo
// falls to 0 in each case.
TEST_F(PlayRoundTest, ComboBreakSoundsOnlyForWitheredCarrots) {
    struct Case {
        int combo, breaker;
        bool sound;
    };
    for (const Case k : {Case{2, 2, false}, Case{3, 2, true}, Case{3, 0, false}}) {
        startRound();
        for (int i = 0; i < k.combo; ++i) pull("1", 0, 1);
        // Drops the sounds of the pulls that built the combo, leaving only those of the breaking
        // pull.
        takeSounds();
        pull("1", 0, k.breaker);
        EXPECT_EQ(played(takeEffectFiles(), "combo_break_effect.mp3"), k.sound)
            << k.combo << " broken at stage " << k.breaker;
        EXPECT_EQ(play->getTally().getCombo(), 0u);
        resetDirector();
    }
}

TEST_F(PlayRoundTest, PowerCarrotPullsEveryOtherCarrotAsMature) {
    startRound();
    GamePlayCarrot* power = plant("4", 0, 1);
    // hole % 3 gives holes 1 to 5 the stages 1, 2, 0, 1, 2, so unripe and withered carrots are
    // among those the power carrot pulls.
    for (int hole = 1; hole <= 5; ++hole) plant("1", hole, hole % 3);
    ASSERT_EQ(play->getField().carrotCount(), 6u);
    power->pulledOut();
    const GamePlayRoundTally& tally = play->getTally();
    // All six count toward the combo and as mature, although only holes 1 and 4 and the power
    // carrot itself were. A withered or unripe pull would have reset the combo instead.
    EXPECT_EQ(tally.getCombo(), 6u);
    EXPECT_EQ(tally.getMatureCount(), 6u);
    EXPECT_EQ(tally.getPowerCount(), 1u);
    // The power carrot is recorded first, and the other five follow with the mature type "102"
    // whatever stage they were at.
    EXPECT_EQ(tally.getPulledCarrotTypeIDs(),
              (std::vector<std::string>{"402", "102", "102", "102", "102", "102"}));
    EXPECT_EQ(play->getField().carrotCount(), 0u);
    EXPECT_EQ(play->getGenerateMode(), 1);
    EXPECT_EQ(flights(GamePlayEffectLayer::kFlightZOrder).size(), 6u);
    EXPECT_TRUE(played(takeEffectFiles(), "power_carrot_effect.mp3"));

    // The power-model run: the first carrot is seedling "5", then the run ends by itself.
    GamePlayCarrot* first = nullptr;
    // The field was just emptied, so the first carrot to appear within these 60 frames comes from
    // the power run.
    for (int i = 0; i < 60 && !first; ++i) {
        runFrames(1);
        for (const auto& entry : *play->getField().getCarrotsByHole())
            first = static_cast<GamePlayCarrot*>(entry.second.get());
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCarrotSeedlingTypeID()->getString(), "5");
    // The round has to be back in Running before the run can be watched to its end; generate mode
    // then returns to 0 within five seconds.
    EXPECT_GE(runUntil(GamePlayRoundState::Running), 0);
    for (int i = 0; i < 60 * 5 && play->getGenerateMode() == 1; ++i) runFrames(1);
    EXPECT_EQ(play->getGenerateMode(), 0);
}

// With a factor of 3 a single pull shows three flights: the carrot itself and two half-transparent
// copies. The score follows the same factor, 11 × 3 = 33.
TEST_F(PlayRoundTest, ScoreMultiplierFliesCopiesIntoTheBottle) {
    startRound();
    play->addStatusWithTypeID(String::create("3"));  // ×3
    pull("1", 0, 1);
    EXPECT_EQ(play->getTally().getPullScore(), 33u);  // a mature 1 scores 11
    EXPECT_EQ(flights(GamePlayEffectLayer::kFlightZOrder).size(), 1u);
    EXPECT_EQ(flights(GamePlayEffectLayer::kFlightCopyZOrder).size(), 2u);
    for (Node* copy : flights(GamePlayEffectLayer::kFlightCopyZOrder))
        EXPECT_EQ(copy->getOpacity(), 178);
}

TEST_F(PlayRoundTest, ComboGiftsAtMultiplesOfEight) {
    startRound();
    // The count is compared with its value before the round, so the test does not depend on what
    // the record starts with.
    const unsigned before = record()->itemCount("2001");
    for (int i = 0; i < 8; ++i) pull("1", 0, 1);
    GameBox* box = runningBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBoxType(), BoxTypeCombo1);
    EXPECT_EQ(box->getZOrder(), 10);
    // Read while the box is open. Thirty frames must not move it, and two frames after acceptance
    // must.
    const float clock = play->getRemainTime();
    runFrames(30);
    EXPECT_FLOAT_EQ(play->getRemainTime(), clock);  // paused under the gift
    box->menuOK(nullptr);
    EXPECT_EQ(record()->itemCount("2001"), before + 1);
    runFrames(2);
    EXPECT_LT(play->getRemainTime(), clock);
}

// Calls the bar's delegate methods directly, with table index 5 for "2001" and 4 for "1005", so it
// checks the round's side of a tap without touches. The counts are stored before startRound(), so
// the bar is built with them.
TEST_F(PlayRoundTest, ItemBarTaps) {
    record()->unlockItem("2001");
    record()->setItemCount("2001", 1);
    record()->setItemCount("1005", 1);
    startRound();
    ASSERT_NE(play->getItemBar(), nullptr);
    // 29.5 plus one second would give 30.5, so this shows the cap, and the item is used up even
    // though only half a second is gained.
    play->setRemainTime(29.5f);
    play->onUseAddTimeItem(play->getItemBar(), 5);
    EXPECT_FLOAT_EQ(play->getRemainTime(), 30);  // the hourglass's second, capped at 30
    EXPECT_EQ(record()->itemCount("2001"), 0u);

    play->setRemainTime(0);
    play->onUseItem(4);
    EXPECT_EQ(record()->itemCount("1005"), 1u);  // nothing taken at 0 s

    play->setRemainTime(10);
    // Three unripe seedlings, so the combo of 3 below shows that the item pulls them as mature.
    for (int hole = 0; hole < 3; ++hole) plant("1", hole);
    play->onUseItem(4);
    EXPECT_EQ(record()->itemCount("1005"), 0u);
    EXPECT_EQ(play->getField().carrotCount(), 0u);
    EXPECT_EQ(play->getTally().getCombo(), 3u);
    EXPECT_EQ(play->getTally().getMaxCombo(), 0u);  // maxima wait for the next pull-out
    EXPECT_EQ(play->getItemDraw().getLastUsedItemTypeID(), "1005");
}

// Posts the application's notifications directly. Coming back to the foreground must not resume
// the round; only onResume() does, so the clock stands still through the second before and the
// second after.
TEST_F(PlayRoundTest, BackgroundPausesTheRoundUnderItsMenu) {
    startRound();
    runSeconds(2);
    NotificationCenter::getInstance()->postNotification(GameApplication::kDidEnterBackground);
    EXPECT_EQ(play->getRoundState(), GamePlayRoundState::Paused);
    const float clock = play->getRemainTime();
    runSeconds(1);
    NotificationCenter::getInstance()->postNotification(GameApplication::kWillEnterForeground);
    runSeconds(1);
    EXPECT_FLOAT_EQ(play->getRemainTime(), clock);
    EXPECT_TRUE(play->getPauseMenuLayer()->isVisible());
    play->onResume();
    runFrames(2);
    EXPECT_LT(play->getRemainTime(), clock);
}

// Whatever holds the round when the player presses Back or the window loses or regains
// focus, the round ends up either paused under its menu (and still) or running without it.
TEST_F(PlayRoundTest, OneThingHoldsTheRoundAtATime) {
    // The first three holders stop the round by themselves, so no event may add a pause menu on
    // top. A status or nothing leaves it running: Back and losing focus then pause it, while a
    // foreground event without a preceding background one changes nothing.
    enum class Holder { Offer, ComboGift, CountDown, Status, Nothing };
    enum class Event { Back, FocusLoss, Foreground };
    struct Case {
        Holder holder;
        Event event;
        bool pauses;
    };
    const Case cases[] = {
        {Holder::Offer, Event::Back, false},
        {Holder::Offer, Event::FocusLoss, false},
        {Holder::Offer, Event::Foreground, false},
        {Holder::ComboGift, Event::Back, false},
        {Holder::ComboGift, Event::FocusLoss, false},
        {Holder::ComboGift, Event::Foreground, false},
        {Holder::CountDown, Event::Back, false},
        {Holder::CountDown, Event::FocusLoss, false},
        {Holder::CountDown, Event::Foreground, false},
        {Holder::Status, Event::Back, true},
        {Holder::Status, Event::FocusLoss, true},
        {Holder::Status, Event::Foreground, false},
        {Holder::Nothing, Event::Back, true},
        {Holder::Nothing, Event::FocusLoss, true},
        {Holder::Nothing, Event::Foreground, false},
    };
    record()->unlockItem("2001");
    record()->setItemCount("2001", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "holder " << static_cast<int>(c.holder) << ", event "
                                        << static_cast<int>(c.event));
        GameApplication app;
        // For the count-down case the helper must return early, as waiting for Running would let
        // the holder finish before the event arrives.
        startRound(c.holder != Holder::CountDown);
        if (c.holder == Holder::CountDown) {
            ASSERT_GE(runUntil(GamePlayRoundState::CountDown, 10), 0);
        } else if (c.holder == Holder::Offer) {
            // Just above the one-second mark, so the offer opens after about 12 frames, well
            // within the limit of 60.
            play->setRemainTime(1.2f);
            ASSERT_GE(runUntil(GamePlayRoundState::Offer, 60), 0);
        } else if (c.holder == Holder::ComboGift) {
            for (int i = 0; i < 8; ++i) pull("1", 0, 1);
            ASSERT_EQ(play->getRoundState(), GamePlayRoundState::Gift);
        } else if (c.holder == Holder::Status) {
            play->addStatusWithTypeID(String::create("3"));
        }
        // While one of these holds the round, both ways of input must be off: touches on the UI
        // layer and the item bar's menu.
        if (c.holder != Holder::Status && c.holder != Holder::Nothing) {
            EXPECT_FALSE(play->getUILayer()->isTouchEnabled());
            EXPECT_FALSE(play->getItemBar()->getMenu()->isEnabled());
        }

        switch (c.event) {
            case Event::Back: app.applicationDidPressBack(); break;
            // Losing focus is tested as a full trip, away and back, since the pause has to survive
            // the return.
            case Event::FocusLoss:
                app.enterBackground();
                app.enterForeground();
                break;
            case Event::Foreground: app.applicationWillEnterForeground(); break;
        }
        runFrames(2);
        // The holder gives the round back.
        if (GameBox* box = runningBox()) box->menuOK(nullptr);
        if (c.holder == Holder::CountDown) runUntil(GamePlayRoundState::Running, 600);

        // Read only after the holder has let go, so a pause menu that an event had opened beneath
        // a box or count-down would show up here.
        const bool paused = play->getPauseMenuLayer()->isVisible();
        EXPECT_EQ(paused, c.pauses);
        const float clock = play->getRemainTime();
        runFrames(30);
        if (paused) {
            EXPECT_EQ(play->getRoundState(), GamePlayRoundState::Paused);
            EXPECT_FLOAT_EQ(play->getRemainTime(), clock) << "the round runs under its menu";
            EXPECT_FALSE(play->getUILayer()->isTouchEnabled());
            EXPECT_FALSE(play->getItemBar()->getMenu()->isEnabled());
            // Brings the paused cases to the same point as the others, so one set of checks covers
            // both: running, clock falling and input back on.
            play->onResume();
            runFrames(2);
        }
        EXPECT_EQ(play->getRoundState(), GamePlayRoundState::Running);
        EXPECT_LT(play->getRemainTime(), clock);
        EXPECT_TRUE(play->getUILayer()->isTouchEnabled());
        EXPECT_TRUE(play->getItemBar()->getMenu()->isEnabled());
        resetDirector();
    }
}

// The round is held from its creation until the count-down ends: a tap on an item button
// then takes nothing.
TEST_F(PlayRoundTest, ItemButtonsTakeNothingBeforeTheRoundRuns) {
    record()->unlockItem("2001");
    record()->setItemCount("2001", 2);
    record()->setItemCount("1005", 2);
    // Stops before the count-down is over, while the round is still held.
    startRound(false);
    ASSERT_EQ(play->getRoundState(), GamePlayRoundState::CountDown);
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    // The centres of the two item buttons, which stand 400 apart. Real touches go through the
    // dispatcher, so disabled input is tested rather than bypassed.
    for (const Vec2 at : {Vec2(120, 120), Vec2(520, 120)}) {
        touches->touchesBegan({1}, {at});
        touches->touchesEnded({1}, {at});
    }
    EXPECT_EQ(record()->itemCount("2001"), 2u);
    EXPECT_EQ(record()->itemCount("1005"), 2u);
    EXPECT_FLOAT_EQ(play->getRemainTime(), 30);
}

// Counts that change during a round, not through the bar, still show on its badges.
TEST_F(PlayRoundTest, ItemBarShowsCountsChangedByGiftsAndTheRefill) {
    struct Case {
        const char* what;
        unsigned giftAtCombo;  // 0: the refill instead
        int button;
    };
    // Each case raises one count from 1 to 2: the gift at combo 8 adds to button 1, the gift at 16
    // to button 0, and the refill to button 1. At 16 the earlier gift is declined, so it adds
    // nothing.
    for (const Case& c :
         {Case{"add-time gift", 8, 1}, Case{"windmill gift", 16, 0}, Case{"refill", 0, 1}}) {
        SCOPED_TRACE(c.what);
        record()->unlockItem("2001");
        record()->setItemCount("2001", 1);
        record()->setItemCount("1005", 1);
        startRound();
        if (c.giftAtCombo) {
            takeComboGift(c.giftAtCombo);
        } else {
            // A refill period has passed since the count fell below the cap.
            DeviceClock::getInstance().setFixedTime(record()->getAddTimeItemAutoAddStartTime() +
                                                    361);
            // The refill is judged by the device clock moved just above, not by the 0.1 passed in,
            // so one direct call is enough.
            record()->userDataSchedule(0.1f);
        }
        // The label is read after a frame, which gives the bar a chance to pick up the new count.
        runFrames(1);
        EXPECT_EQ(play->getItemBar()->getCountLabel(c.button)->getString(), "2");
        resetDirector();
    }
}

TEST_F(PlayRoundTest, TimeOutSettlesOnceIntoTheRecord) {
    startRound();
    const unsigned diamonds = record()->getDiamondCount();
    pull("6", 0, 1);  // drops card 3001
    pull("1", 1, 1);
    play->getTally().addGainedDiamond(10);
    // Taken before the time-out and used as the one expected amount for the diamonds, the saved
    // values and the ranking entry.
    const std::uint32_t total = play->getTally().getFinalScore();
    play->onTimeOut();
    // On disk before any later frame: a second reader of the folder already sees it.
    {
        pieces_test::LogCapture log;  // the reader is refused the folder's lock: it only reads
        // A separate instance pointed at the same folder holds none of the first one's values in
        // memory, so what it returns was really written out.
        UserDefault disk;
        disk.setStorePath(UserDefault::getInstance().getStorePath());
        EXPECT_EQ(disk.getStringForKey("gameUserDefaultDiamondKey"),
                  std::to_string(diamonds + total));
        EXPECT_EQ(disk.getStringForKey("gameUserDefaultLocalRankScoreKey_0"),
                  std::to_string(total));
    }
    // A repeated time-out must add nothing: the diamonds rise by `total` once, the ranking keeps
    // one entry and the card is held once.
    play->onTimeOut();
    EXPECT_EQ(record()->getDiamondCount(), diamonds + total);
    EXPECT_EQ(record()->localRankCount(), 1u);
    EXPECT_EQ(record()->localRankScoreAtIndex(0), total);
    EXPECT_TRUE(record()->isCardCollectedWithTypeID("3001"));
    EXPECT_EQ(record()->cardHoldCountWithTypeID("3001"), 1u);
    EXPECT_TRUE(play->getFirstGainCards()->hasKey("3001"));
    // Leaves time for the change to the score scene.
    runSeconds(2);
    EXPECT_NE(dynamic_cast<GameScoreScene*>(Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(PlayRoundTest, CardAlreadyCollectedIsNoFirstGain) {
    // Marked before the round begins. The dropped card still raises the held count to 1, but it is
    // not listed as a first gain.
    record()->setCardCollectedWithTypeID("3001", true);
    startRound();
    pull("6", 0, 1);
    play->onTimeOut();
    EXPECT_FALSE(play->getFirstGainCards()->hasKey("3001"));
    EXPECT_EQ(record()->cardHoldCountWithTypeID("3001"), 1u);
}

// Two requests for the unknown seedling give one log line and the hole that does not exist gives
// another, two in all. None of them leaves a carrot, and the round still makes its own.
TEST_F(PlayRoundTest, MissingRowsAreLoggedOnceAndTheRoundGoesOn) {
    startRound();
    pieces_test::LogCapture log;
    play->generateCarrotWithSeedlingTypeID(String::create("999"), 0);
    play->generateCarrotWithSeedlingTypeID(String::create("999"), 1);
    play->generateCarrotWithSeedlingTypeID(String::create("1"), 12);  // no such hole on map 1
    EXPECT_EQ(play->getField().carrotCount(), 0u);
    EXPECT_EQ(log.lines().size(), 2u);
    runSeconds(1);
    EXPECT_GT(play->getField().carrotCount(), 0u);
}

TEST_F(PlayRoundTest, HeldCarrotPulledByAPowerEffectLetsItsTouchGo) {
    startRound();
    GamePlayCarrot* held = plant("1", 3, 1);
    GamePlayCarrot* power = plant("4", 0, 1);
    ASSERT_NE(held, nullptr);
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    const Vec2 at = held->getPosition() + Vec2(0, 10);
    // The finger goes down on the carrot without moving, so it is held but not yet pulled.
    touches->touchesBegan({1}, {at});
    EXPECT_EQ(play->activeCarrotTouchCount(), 1u);
    power->pulledOut();
    EXPECT_EQ(play->activeCarrotTouchCount(), 0u);
    // The finger moves on after its carrot is gone. The upward drag must not pull anything again,
    // so the mature count stays at 2: the held carrot and the power carrot.
    touches->touchesMoved({1}, {at + Vec2(0, 50)});
    touches->touchesEnded({1}, {at + Vec2(0, 50)});
    EXPECT_EQ(play->getTally().getMatureCount(), 2u);
}

// Pulling depends on how far the finger has risen since it went down: 20 units are not enough, 40
// are. The pull happens during the move, and lifting the finger afterwards adds no second one.
TEST_F(PlayRoundTest, UpwardDragPullsTheCarrotUnderTheFinger) {
    startRound();
    GamePlayCarrot* carrot = plant("1", 4, 1);
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    const Vec2 at = carrot->getPosition() + Vec2(0, 10);
    touches->touchesBegan({2}, {at});
    touches->touchesMoved({2}, {at + Vec2(0, 20)});
    EXPECT_EQ(play->getTally().getMatureCount(), 0u);
    touches->touchesMoved({2}, {at + Vec2(0, 40)});
    touches->touchesEnded({2}, {at + Vec2(0, 40)});
    EXPECT_EQ(play->getTally().getMatureCount(), 1u);
    EXPECT_EQ(play->carrotAtHole(4), nullptr);
}

}  // namespace

namespace {

TEST_F(PlayRoundTest, LiveObjectsReturnToTheBaselineAfterARound) {
    // One round first, so the caches it fills (textures, frames, tables) are counted in the
    // baseline; the record is dropped before each count, since its local ranking grows by a
    // round's entry.
    auto playRound = [this] {
        RandomSource::getInstance().setSeed(5);  // the same round twice
        startRound();
        // The round passes through a power pull, card drops, a status, an offer, the settlement
        // and the score screen, so objects kept by any of these would show in the count.
        GamePlayCarrot* power = plant("4", 0, 1);
        for (int hole = 1; hole < 6; ++hole) plant("6", hole, 1);
        power->pulledOut();
        play->addStatusWithTypeID(String::create("3"));
        runSeconds(1);
        play->setRemainTime(1.5f);
        ASSERT_GE(runUntil(GamePlayRoundState::Offer), 0);
        runningBox()->menuCancel(nullptr);  // declined: no second offer
        ASSERT_GE(runUntil(GamePlayRoundState::Settled, 600), 0);
        runSeconds(4);  // the transition to the score screen
        // An empty scene takes the score screen's place, and the frames after it let the old scene
        // go before the director is reset.
        Director::getInstance()->replaceScene(Scene::create());
        runFrames(2);
        resetDirector();
        runFrames(1);
        UserDataManager::resetForTesting();
    };
    playRound();
    const long baseline = Object::liveObjectCount();
    // Same seed and same steps, so an equal count means the second round left no extra objects
    // alive.
    playRound();
    EXPECT_EQ(Object::liveObjectCount(), baseline);
}

}  // namespace

namespace {

TEST_F(PlayRoundTest, AddTimeItemWithoutALevelRowIsNotTaken) {
    // The fixture is chosen before the round starts, so the round is built on tables that lack the
    // item's level row.
    useFixture("no_time_levels");
    record()->unlockItem("2001");
    record()->setItemCount("2001", 2);
    startRound();
    ASSERT_NE(play->getItemBar(), nullptr);
    play->setRemainTime(20);
    pieces_test::LogCapture log;
    play->onUseAddTimeItem(play->getItemBar(), 5);
    // Without the row the gain is unknown, so the item stays in the record, the clock stays at 20
    // and one line is logged.
    EXPECT_EQ(record()->itemCount("2001"), 2u);
    EXPECT_FLOAT_EQ(play->getRemainTime(), 20);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace

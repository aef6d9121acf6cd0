/*
 * Tests the saved player record: rank, diamonds, items, cards, the local ranking and the timed
 * refill of item "2001". A test may first plant raw values in the key-value store. The first call
 * to record() then builds the singleton from that store and the current tables, so planting and
 * the choice of tables must come before it. Later checks compare the record's getters with the
 * text or numbers it wrote back to the store. Time passes only when a test moves the fixed clock,
 * and refills are worked out when the record's tick runs. restart() drops the record and rereads
 * the store file, to show what survives on disk.
 */
#include "UserDataManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <climits>

#include <filesystem>
#include <string>

#include "GameStartup.h"
#include "TableFixture.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/system/DeviceClock.h"

namespace {

constexpr double kNow = 1394193600;  // 2014-03-07 12:00:00 UTC

// Counts posts and ignores their argument, so a test can tell a change that was announced from one
// that was refused.
class DiamondObserver : public engine::Object {
public:
    void onChange(engine::Object*) { ++posts; }
    int posts = 0;
};

// The same store the record loads from and saves to. Tests use it to plant values before the
// record exists and to see what it saved without going through its getters.
engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

}  // namespace

// Each test starts from an empty store in a folder of its own, the fixture tables and a
// clock fixed at noon on 7 March 2014.
class RecordTest : public TableTest {
protected:
    // Tables and store folder are set before any record exists, because creating the record reads
    // both: the tables decide which item and card keys it handles.
    void SetUp() override {
        TableTest::SetUp();
        useFixture("basic");
        m_storeDirectory = testsupport::storeFolder();
        engine::DeviceClock::getInstance().setFixedTime(kNow);
    }
    // The record is a target of the Director's scheduler, so it is dropped before the Director is
    // reset. The clock is a singleton that outlives the test, so a fixed time left in place would
    // carry over into the next one.
    void TearDown() override {
        UserDataManager::resetForTesting();
        engine::Director::getInstance()->reset();
        engine::DeviceClock::getInstance().useRealClock();
        TableTest::TearDown();
    }

    // Creates the record on the first call after a reset and returns the same object after that.
    // Don't keep the pointer across restart(); fetch it again, as the tests below do.
    UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }
    void setClock(double seconds) { engine::DeviceClock::getInstance().setFixedTime(seconds); }
    /// Makes the next record read the store file again, as after a restart.
    void restart() {
        // The flush has to come first, since the steps after it make the store forget what it
        // holds in memory. Switching to another folder and back is what forces the reread; the
        // record is dropped so that the next one loads from it.
        ASSERT_TRUE(store().flush());
        UserDataManager::resetForTesting();
        store().setStorePath(m_storeDirectory + "/elsewhere");
        store().setStorePath(m_storeDirectory);
    }
    // The record itself is the scheduler target, so asking this also creates the record if there
    // is none yet.
    bool isTickPaused() {
        return engine::Director::getInstance()->getScheduler()->isTargetPaused(record());
    }

    std::string m_storeDirectory;
};

// Covers the defaults of a new player and that they are written to the store at once, not only
// when something changes.
TEST_F(RecordTest, FirstStartOnAnEmptyStoreWritesEveryKey) {
    UserDataManager* data = record();
    EXPECT_EQ(data, UserDataManager::sharedUserDataManager());
    EXPECT_EQ(data->getUserRank(), 0u);
    EXPECT_EQ(data->getOldRankGroupIndex(), 0u);
    EXPECT_EQ(data->getCurrentRankGroupIndex(), 0u);
    EXPECT_EQ(data->getDiamondCount(), 0u);
    EXPECT_TRUE(data->isPlayMusic());
    EXPECT_TRUE(data->isPlaySound());
    EXPECT_FALSE(data->isBasicTeachingFinished());
    EXPECT_FALSE(data->newItemUnlocked);  // unlock rank 0 raises no flag
    EXPECT_FALSE(data->newRankReached);
    // Level 1 is the lowest level of an unlocked item, and a locked one reads 0. Both items here
    // open at rank 0, so the record unlocks them while it is being created.
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 1u);
    EXPECT_EQ(data->itemLevelWithItemTypeID("2001"), 1u);
    EXPECT_FALSE(data->isItemUnlock("1005"));  // unlock rank 2
    EXPECT_FALSE(data->isItemUnlock("9"));     // a row of gain type 5 is not walked
    // A count of 0 is below the cap, yet no refill runs on a first start. One begins when the
    // count is set or used below the cap, or when a rise in rank is recorded.
    EXPECT_EQ(data->itemCount("2001"), 0u);
    EXPECT_FALSE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), 2147483647);
    EXPECT_EQ(data->localRankCount(), 0u);
    EXPECT_FALSE(data->isCardCollectedWithTypeID("3001"));
    EXPECT_STREQ(data->getMapTypeID()->getCString(), "1");

    // Locked item "1005" and uncollected cards have keys too, because the record writes a row's
    // state whether or not the player owns it. Ranking slots differ: slot 0 has no key until there
    // is an entry.
    const char* keys[] = {
        "gameUserDefaultBasicTeachingKey",
        "gameUserDefaultItemTeachingKey",
        "gameUserDefaultTimeTeachingKey",
        "gameUserDefaultRankKey",
        "gameUserDefaultOldRankGroupIndex",
        "gameUserDefaultCurrentRankGroupIndex",
        "gameUserDefaultDiamondKey",
        "gameUserDefaultCardCountDataKey_3001",
        "gameUserDefaultCardCountDataKey_3002",
        "gameUserDefaultCardUnlockDataKey_3001",
        "gameUserDefaultCardUnlockDataKey_3002",
        "gameUserDefaultAutoAddItemStartTimeKey_2001",
        "gameUserDefaultAutoAddItemIsAddingKey_2001",
        "gameUserDefaultItemLevelKey_1001",
        "gameUserDefaultItemLevelKey_1005",
        "gameUserDefaultItemLevelKey_2001",
        "gameUserDefaultItemCountKey_1001",
        "gameUserDefaultItemCountKey_1005",
        "gameUserDefaultItemCountKey_2001",
    };
    for (const char* key : keys) EXPECT_TRUE(store().hasKey(key)) << key;
    EXPECT_FALSE(store().hasKey("gameUserDefaultLocalRankScoreKey_0"));
    EXPECT_EQ(store().getStringForKey("gameUserDefaultRankKey"), "0");
    // With no refill running, the start time is stored as 2147483647. The separate adding flag
    // decides whether a refill is on, as a later test shows.
    EXPECT_EQ(store().getStringForKey("gameUserDefaultAutoAddItemStartTimeKey_2001"), "2147483647");
}

// Diamonds stay within 0 to 999999, spending more than is held changes nothing, and each accepted
// call posts one notification.
TEST_F(RecordTest, DiamondsAreCappedRefusedAndAnnounced) {
    DiamondObserver observer;
    engine::NotificationCenter::getInstance()->addObserver(
        &observer, notification_selector(DiamondObserver::onChange),
        UserDataManager::kDiamondDidChange);
    UserDataManager* data = record();
    data->setDiamondCount(3);
    EXPECT_FALSE(data->useDiamond(5));
    EXPECT_EQ(data->getDiamondCount(), 3u);
    EXPECT_EQ(observer.posts, 1);  // a refusal posts nothing
    data->setDiamondCount(999994);
    // 999994 + 10 is 1000004, which is cut to 999999.
    data->addDiamond(10);
    EXPECT_EQ(data->getDiamondCount(), 999999u);
    // Guards against overflow: in 32 bits 999999 + 4294967295 wraps round to 999998, which would
    // pass a cap check made after the addition.
    data->addDiamond(4294967295u);
    EXPECT_EQ(data->getDiamondCount(), 999999u);
    EXPECT_TRUE(data->useDiamond(999));
    EXPECT_EQ(data->getDiamondCount(), 999000u);
    data->setDiamondCount(5000000);
    EXPECT_EQ(data->getDiamondCount(), 999999u);
    EXPECT_EQ(store().getStringForKey("gameUserDefaultDiamondKey"), "999999");
    // Six accepted calls: three sets, two adds and one use. The second add posts although the
    // total was already at the cap; the refused use is the one call missing from the count.
    EXPECT_EQ(observer.posts, 6);
    // The observer lives on the stack, so it must be unregistered before the test returns, or the
    // notification centre would keep a pointer to a dead object.
    engine::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

// Counts are held to 0 to 99 and levels to 1 up to the item's last table row. Item "1005" is still
// locked here, which does not stop its count from changing.
TEST_F(RecordTest, ItemCountsStopAt99AndLevelsStayInTheirRange) {
    UserDataManager* data = record();
    data->addItem("1005", 150);
    EXPECT_EQ(data->itemCount("1005"), 99u);
    data->setItemCount("1005", 97);
    // The boundary case: 97 + 3 lands one above the limit, where a check for "greater than 100"
    // would let 100 through.
    data->addItem("1005", 3);  // exactly 100
    EXPECT_EQ(data->itemCount("1005"), 99u);
    EXPECT_FALSE(data->useItem("1005", 100));
    EXPECT_EQ(data->itemCount("1005"), 99u);
    EXPECT_TRUE(data->useItem("1005", 9));
    EXPECT_EQ(data->itemCount("1005"), 90u);
    EXPECT_EQ(store().getIntegerForKey("gameUserDefaultItemCountKey_1005"), 90);
    data->setItemCount("1005", 100);
    EXPECT_EQ(data->itemCount("1005"), 99u);
    EXPECT_EQ(data->itemCount(engine::String::create("1005")), 99u);  // a row's own ID string
    EXPECT_EQ(data->itemCount("7777"), 0u);
    EXPECT_FALSE(data->useItem("7777", 1));

    data->upgradeItem("1005", 1);  // locked: no change
    EXPECT_EQ(data->itemLevelWithItemTypeID("1005"), 0u);
    // Steps are held to the range instead of being refused: 1 + 5 stops at 3, the last level in
    // the table. Below, 3 - 1 gives 2, and 2 - 9 stops at 1, so a downgrade never locks an item
    // again.
    data->upgradeItem("1001", 5);
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 3u);
    data->upgradeItem("1001", -1);
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 2u);
    data->upgradeItem("1001", -9);
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 1u);
    data->unlockItem("1005");
    EXPECT_TRUE(data->isItemUnlock("1005"));
    data->unlockItem("7777");  // any ID is held, but the table does not know it
    // Without level rows for "7777" there is nothing to climb to, so it stays at the level 1 that
    // unlocking gave it.
    data->upgradeItem("7777", 2);
    EXPECT_EQ(data->itemLevelWithItemTypeID("7777"), 1u);
    EXPECT_EQ(store().getIntegerForKey("gameUserDefaultItemLevelKey_1001"), 1);
}

// A card's count can change only after the card is collected, but a refused change still writes
// the current count to the store.
TEST_F(RecordTest, CardsCountOnlyOnceCollectedAndAlwaysSave) {
    UserDataManager* data = record();
    // Planted behind the record's back, after it has loaded. Seeing 0 here after the refused add
    // proves that the add saved; otherwise 77 would remain.
    store().setIntegerForKey("gameUserDefaultCardCountDataKey_3001", 77);
    data->addCardHoldCountWithTypeID("3001", 4);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 0u);
    EXPECT_EQ(store().getIntegerForKey("gameUserDefaultCardCountDataKey_3001"), 0);  // saved
    data->setCardHoldCountWithTypeID("3001", 4);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 0u);
    // Even a use of zero fails, so the collected check comes into play whatever the amount.
    EXPECT_FALSE(data->useCardHoldCountWithTypeID("3001", 0));

    data->setCardCollectedWithTypeID("3001", true);
    data->addCardHoldCountWithTypeID("3001", 4);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 4u);
    EXPECT_FALSE(data->useCardHoldCountWithTypeID("3001", 5));
    EXPECT_TRUE(data->useCardHoldCountWithTypeID("3001", 3));
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 1u);
    // 1 + 4294967295 wraps to 0 in 32 bits, so the expected 99999 shows that the sum is capped
    // without wrapping.
    data->addCardHoldCountWithTypeID("3001", 4294967295u);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 99999u);
    data->setCardHoldCountWithTypeID("3001", 100000);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3001"), 99999u);
    EXPECT_EQ(store().getIntegerForKey("gameUserDefaultCardCountDataKey_3001"), 99999);
    EXPECT_TRUE(store().getBoolForKey("gameUserDefaultCardUnlockDataKey_3001"));

    data->setCardCollectedWithTypeID("9999", true);  // any ID is accepted
    EXPECT_TRUE(data->isCardCollectedWithTypeID("9999"));
    EXPECT_TRUE(store().getBoolForKey("gameUserDefaultCardUnlockDataKey_9999"));
}

// Bad stored values are planted before the record loads. A -4 taken as unsigned would become a
// huge count, and the use of 1 below would then succeed.
TEST_F(RecordTest, NegativeStoredCountsReadAsZero) {
    store().setIntegerForKey("gameUserDefaultCardCountDataKey_3002", -4);
    store().setBoolForKey("gameUserDefaultCardUnlockDataKey_3002", true);
    store().setStringForKey("gameUserDefaultDiamondKey", "-12");
    store().setStringForKey("gameUserDefaultRankKey", "2x");
    UserDataManager* data = record();
    EXPECT_EQ(data->cardHoldCountWithTypeID("3002"), 0u);
    EXPECT_FALSE(data->useCardHoldCountWithTypeID("3002", 1));
    data->addCardHoldCountWithTypeID("3002", 2);
    EXPECT_EQ(data->cardHoldCountWithTypeID("3002"), 2u);
    EXPECT_EQ(data->getDiamondCount(), 0u);  // text not beginning with a digit
    // The text "2x" is read up to the first character that is not a digit, giving 2, which is also
    // a valid row of the rank table.
    EXPECT_EQ(data->getUserRank(), 2u);
}

// Values too large for their range are cut to the cap on loading, not thrown away. The diamond
// text has twenty digits and exceeds even an unsigned 64-bit integer, so parsing must cope with
// overflow as well.
TEST_F(RecordTest, OversizedStoredCountsAreHeldToTheirRanges) {
    store().setIntegerForKey("gameUserDefaultCardCountDataKey_3002", INT_MAX);
    store().setBoolForKey("gameUserDefaultCardUnlockDataKey_3002", true);
    store().setIntegerForKey("gameUserDefaultItemCountKey_1001", INT_MAX);
    store().setStringForKey("gameUserDefaultDiamondKey", "99999999999999999999");
    UserDataManager* data = record();
    EXPECT_EQ(data->cardHoldCountWithTypeID("3002"), 99999u);
    EXPECT_EQ(data->itemCount("1001"), 99u);
    EXPECT_EQ(data->getDiamondCount(), 999999u);
    // What a screen adds to or takes from them stays in range too.
    EXPECT_TRUE(data->useItem("1001", 99));
    EXPECT_EQ(data->itemCount("1001"), 0u);
    EXPECT_TRUE(data->useDiamond(999999));
    EXPECT_EQ(data->getDiamondCount(), 0u);
}

// The fixture's rank table has rows 0 to 2; item "1001" has levels 1 to 3 and "2001" level 1.
TEST_F(RecordTest, StoredRankAndLevelsAreHeldToTheirTables) {
    // One stored item level with the level the record should report for it.
    struct Level {
        const char* item;
        int stored;
        unsigned read;
    };
    // Each row plants a rank as text and one item level. Rank "3" is just past the last row, 2,
    // and "4294967295" is the largest 32-bit value; both read as 2. Ranks "0" to "2" and level 2
    // of "1001" pass unchanged, so values already in range are shown to be left alone.
    const struct {
        const char* rank;
        unsigned readRank;
        Level level;
    } cases[] = {
        {"4294967295", 2, {"1001", -1, 1}},  // locked, and unlock rank 0 opens it at start
        {"3", 2, {"1001", 999, 3}},         {"2", 2, {"1001", INT_MAX, 3}},
        {"1", 1, {"1001", 2, 2}},           {"0", 0, {"2001", INT_MAX, 1}},
        {"0", 0, {"2001", -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rank) + " " + c.level.item + " " +
                     std::to_string(c.level.stored));
        // Without this, record() would return the object from the previous case and never look at
        // the newly planted values.
        UserDataManager::resetForTesting();
        store().setStringForKey("gameUserDefaultRankKey", c.rank);
        store().setIntegerForKey(std::string("gameUserDefaultItemLevelKey_") + c.level.item,
                                 c.level.stored);
        UserDataManager* data = record();
        EXPECT_EQ(data->getUserRank(), c.readRank);
        EXPECT_EQ(data->itemLevelWithItemTypeID(c.level.item), c.level.read);
        // What is read is what is written back.
        EXPECT_EQ(store().getStringForKey("gameUserDefaultRankKey"), std::to_string(c.readRank));
    }
}

// Loading closes gaps, so 700 moves from slot 2 to slot 1. If slot 2 kept its old text, the next
// start would read 900, 700, 700, and the count after the restart would be 3.
TEST_F(RecordTest, AnEmptyRankingSlotNeverComesBackAsADuplicate) {
    const char* scores[] = {"900", "", "700"};
    for (unsigned i = 0; i < 3; ++i) {
        store().setStringForKey("gameUserDefaultLocalRankScoreKey_" + std::to_string(i), scores[i]);
        store().setStringForKey("gameUserDefaultLocalRankTimeKey_" + std::to_string(i), "2014-1-1");
    }
    ASSERT_EQ(record()->localRankCount(), 2u);  // the empty slot is skipped
    EXPECT_EQ(record()->localRankScoreAtIndex(1), 700u);
    restart();
    ASSERT_EQ(record()->localRankCount(), 2u);
    EXPECT_EQ(store().getStringForKey("gameUserDefaultLocalRankScoreKey_2"), "");
}

// One item is added per 360 seconds. The amount comes from the clock and the stored start time,
// not from the tick's argument, so a single tick of 0.1 can add several.
TEST_F(RecordTest, RefillAddsWholePeriodsAndCarriesTheRestOver) {
    UserDataManager* data = record();
    EXPECT_TRUE(isTickPaused() == false);
    data->setItemCount("2001", 2);  // below the cap of 5: a refill starts now
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), static_cast<std::int64_t>(kNow));

    // One second short of a full period, so nothing is added yet.
    setClock(kNow + 359);
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 2u);

    // 1000 seconds hold two whole periods, 720 seconds, with 280 left over. The count goes from 2
    // to 4 and the start moves to kNow + 720, so those 280 seconds count towards the next item.
    setClock(kNow + 1000);
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 4u);
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), static_cast<std::int64_t>(kNow + 1000 - 280));
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_FALSE(isTickPaused());
    EXPECT_EQ(store().getIntegerForKey("gameUserDefaultItemCountKey_2001"), 4);
}

// Here the scheduler runs the tick instead of the test calling it, which also checks that the
// record is registered and that a full count pauses it.
TEST_F(RecordTest, RefillStopsAtTheCapThroughTheScheduler) {
    UserDataManager* data = record();
    data->setItemCount("2001", 2);
    // 5000 seconds hold 13 whole periods, far more than the 3 items missing, so the count must
    // stop at the cap of 5 and the surplus time is dropped.
    setClock(kNow + 5000);
    // A selector scheduled between frames first runs on the second frame.
    engine::Director::getInstance()->mainLoop(0.1f);
    engine::Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 5u);
    EXPECT_FALSE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), 2147483647);
    EXPECT_TRUE(isTickPaused());
    EXPECT_EQ(store().getStringForKey("gameUserDefaultAutoAddItemStartTimeKey_2001"), "2147483647");

    // Using one starts a new period from now and resumes the tick.
    setClock(kNow + 6000);
    // The count falls from 5 to 4. The new period starts at kNow + 6000, so time spent at the cap
    // earns nothing.
    EXPECT_TRUE(data->useItem("2001", 1));
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), static_cast<std::int64_t>(kNow + 6000));
    EXPECT_FALSE(isTickPaused());
}

// Past 2^31 seconds (19 January 2038) the start time no longer fits 32 bits; it must neither
// saturate into "no refill" nor fill at once, and it must survive a restart.
TEST_F(RecordTest, RefillBegunAfter2038RunsItsPeriods) {
    constexpr double k2040 = 2208988800;  // 2040-01-01 00:00:00 UTC
    // A start time cut to 2147483647 would make 61505153 seconds seem to have passed already,
    // enough to fill the count at the first tick. The check at 359 seconds catches that.
    setClock(k2040);
    UserDataManager* data = record();
    data->setItemCount("2001", 2);
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), std::int64_t{2208988800});
    setClock(k2040 + 359);
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 2u);

    // Restarts in the middle of a period, so the start time has to come back from its text with
    // all its digits. After 1000 seconds, two periods are added and the start moves on by 720.
    restart();
    EXPECT_EQ(store().getStringForKey("gameUserDefaultAutoAddItemStartTimeKey_2001"), "2208988800");
    data = record();
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), std::int64_t{2208988800});
    setClock(k2040 + 1000);
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 4u);
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), std::int64_t{2208988800 + 720});
}

// A refill that began at exactly 2147483647 s is a refill, not "none": the flag says which.
TEST_F(RecordTest, AStartTimeOf2147483647WithTheFlagSetIsARunningRefill) {
    // The start time equals the value stored for "no refill", with the flag saying otherwise. 400
    // seconds later one period is complete, so the count goes from 1 to 2 and the start moves by
    // 360, leaving 40 seconds over.
    store().setStringForKey("gameUserDefaultAutoAddItemStartTimeKey_2001", "2147483647");
    store().setBoolForKey("gameUserDefaultAutoAddItemIsAddingKey_2001", true);
    store().setIntegerForKey("gameUserDefaultItemCountKey_2001", 1);
    setClock(2147483647.0 + 400);
    UserDataManager* data = record();
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 2u);
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), std::int64_t{2147483647} + 360);
}

// Raising the rank also updates the rank group, the map, the refill cap and the item unlocks.
// "1005" needs rank 2, so rank 1 sets only the new-rank flag.
TEST_F(RecordTest, TheRankOnlyRisesButAlwaysSaves) {
    UserDataManager* data = record();
    data->setUserRank(1);
    EXPECT_EQ(data->getUserRank(), 1u);
    EXPECT_TRUE(data->newRankReached);
    EXPECT_FALSE(data->newItemUnlocked);
    EXPECT_EQ(data->getCurrentRankGroupIndex(), 1u);
    EXPECT_STREQ(data->getMapTypeID()->getCString(), "2");
    EXPECT_FALSE(data->isItemUnlock("1005"));

    data->setUserRank(2);
    EXPECT_TRUE(data->isItemUnlock("1005"));
    EXPECT_TRUE(data->newItemUnlocked);
    EXPECT_EQ(data->getCurrentRankGroupIndex(), 2u);
    EXPECT_EQ(data->getAddTimeItemAutoAddMaxCount(), 7u);
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());  // the cap rose above the count

    // The same rank, a lower one and one past the table's last row are all refused. The garbage
    // text is planted each time so that reading "2" again proves the refused call still saved.
    for (unsigned refused : {2u, 1u, 3u}) {
        store().setStringForKey("gameUserDefaultRankKey", "garbage");
        data->setUserRank(refused);
        EXPECT_EQ(data->getUserRank(), 2u);
        EXPECT_EQ(store().getStringForKey("gameUserDefaultRankKey"), "2") << refused;
    }
    data->setOldRankGroupIndex(2);
    EXPECT_EQ(store().getStringForKey("gameUserDefaultOldRankGroupIndex"), "2");
    EXPECT_EQ(store().getStringForKey("gameUserDefaultCurrentRankGroupIndex"), "2");
}

// The hint raises the new-item flag when an unlocked item could be upgraded at the current rank.
// It only signals this: the level of "1001" stays 1.
TEST_F(RecordTest, UpgradeHintNeedsARankAndTheLevelRow) {
    UserDataManager* data = record();
    data->unlockItemUpgradeWithRank();
    EXPECT_FALSE(data->newItemUnlocked);  // rank 0
    data->setUserRank(1);
    // Cleared by hand so that a true value afterwards can come only from the next call.
    data->newItemUnlocked = false;
    data->unlockItemUpgradeWithRank();
    EXPECT_TRUE(data->newItemUnlocked);  // 1001 at level 1 of 3, its row needs rank 0
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 1u);
}

TEST_F(RecordTest, WithoutARankRowTheMapIsOneAndTheCapFive) {
    // Swaps out the tables chosen in SetUp, and must do so before the first record() call. With no
    // rank rows the record falls back to map "1" and a cap of 5, and refuses any rise in rank.
    useFixture("empty");
    UserDataManager* data = record();
    EXPECT_STREQ(data->getMapTypeID()->getCString(), "1");
    EXPECT_EQ(data->getAddTimeItemAutoAddMaxCount(), 5u);
    data->setUserRank(1);
    EXPECT_EQ(data->getUserRank(), 0u);
}

TEST_F(RecordTest, LocalRankingKeepsTwentyBestWithOlderTiesFirst) {
    UserDataManager* data = record();
    // The entry stores the score with the clock's date, written without leading zeros, and its
    // description comes from the tables. Asking for an index past the end gives empty text or 0.
    data->addLocalRankWithScore(1500);
    EXPECT_STREQ(data->localRankTimeAtIndex(0)->getCString(), "2014-3-7");
    EXPECT_STREQ(data->localRankDescriptionAtIndex(0)->getCString(), "Leaf");
    EXPECT_STREQ(data->localRankDescriptionAtIndex(1)->getCString(), "");
    EXPECT_STREQ(data->localRankTimeAtIndex(1)->getCString(), "");
    EXPECT_EQ(data->localRankScoreAtIndex(1), 0u);

    // One day later, so that the date shows which of two equal scores is which.
    setClock(kNow + 86400);
    data->addLocalRankWithScore(1500);  // a tie goes after the older entry
    EXPECT_STREQ(data->localRankTimeAtIndex(0)->getCString(), "2014-3-7");
    EXPECT_STREQ(data->localRankTimeAtIndex(1)->getCString(), "2014-3-8");
    data->addLocalRankWithScore(2000);
    EXPECT_EQ(data->localRankScoreAtIndex(0), 2000u);
    EXPECT_EQ(data->localRankScoreAtIndex(2), 1500u);
}

// Twenty entries from 7 March fill the list. An equal score from the next day sorts behind them
// into place 21 and is cut off, so a tie cannot push out an older entry.
TEST_F(RecordTest, TheTwentyFirstEntryDropsOut) {
    UserDataManager* data = record();
    for (int i = 0; i < 20; ++i) data->addLocalRankWithScore(500);
    setClock(kNow + 86400);
    data->addLocalRankWithScore(500);  // appended as the 21st and removed again
    ASSERT_EQ(data->localRankCount(), 20u);
    for (unsigned i = 0; i < 20; ++i) {
        EXPECT_STREQ(data->localRankTimeAtIndex(i)->getCString(), "2014-3-7");
    }
    // A better score goes to the front and the last 500 drops out. Slots run from 0 to 19, so no
    // key for slot 20 may appear.
    data->addLocalRankWithScore(501);
    ASSERT_EQ(data->localRankCount(), 20u);
    EXPECT_EQ(data->localRankScoreAtIndex(0), 501u);
    EXPECT_EQ(data->localRankScoreAtIndex(19), 500u);
    EXPECT_EQ(store().getStringForKey("gameUserDefaultLocalRankScoreKey_0"), "501");
    EXPECT_EQ(store().getStringForKey("gameUserDefaultLocalRankTimeKey_0"), "2014-3-8");
    EXPECT_FALSE(store().hasKey("gameUserDefaultLocalRankScoreKey_20"));
}

// Changes a value in each area of the record, restarts, and reads them back. Item teaching is left
// unfinished on purpose of the checks, to show that the three teaching flags are stored apart.
TEST_F(RecordTest, TheRecordSurvivesARestart) {
    UserDataManager* data = record();
    data->finishBasicTeaching();
    data->finishTimeTeaching();
    data->setUserRank(2);
    data->setOldRankGroupIndex(1);
    data->addDiamond(1234);
    data->setCardCollectedWithTypeID("3002", true);
    data->addCardHoldCountWithTypeID("3002", 6);
    data->upgradeItem("1001", 1);
    data->setItemCount("2001", 3);  // a refill runs from now
    data->addLocalRankWithScore(3100);
    data->addLocalRankWithScore(40);
    restart();

    // 730 seconds after the refill began: two whole periods and 10 seconds. Time that passed while
    // the record was gone counts, so the first tick takes 3 to 5 and moves the start to kNow +
    // 720. Rank 2 has a cap of 7, so the refill goes on.
    setClock(kNow + 730);
    data = record();
    EXPECT_TRUE(data->isBasicTeachingFinished());
    EXPECT_FALSE(data->isItemTeachingFinished());
    EXPECT_TRUE(data->isTimeTeachingFinished());
    EXPECT_EQ(data->getUserRank(), 2u);
    EXPECT_EQ(data->getOldRankGroupIndex(), 1u);
    EXPECT_EQ(data->getCurrentRankGroupIndex(), 2u);
    EXPECT_EQ(data->getDiamondCount(), 1234u);
    EXPECT_TRUE(data->isCardCollectedWithTypeID("3002"));
    EXPECT_EQ(data->cardHoldCountWithTypeID("3002"), 6u);
    EXPECT_EQ(data->itemLevelWithItemTypeID("1001"), 2u);
    EXPECT_TRUE(data->isItemUnlock("1005"));
    EXPECT_FALSE(data->newItemUnlocked);  // already unlocked when the record loaded
    ASSERT_EQ(data->localRankCount(), 2u);
    EXPECT_EQ(data->localRankScoreAtIndex(0), 3100u);
    EXPECT_EQ(data->localRankScoreAtIndex(1), 40u);
    EXPECT_STREQ(data->localRankTimeAtIndex(1)->getCString(), "2014-3-7");

    // The refill that ran when the app closed goes on from its stored start time.
    EXPECT_TRUE(data->isInAddTimeItemAutoAddStatus());
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), static_cast<std::int64_t>(kNow));
    data->userDataSchedule(0.1f);
    EXPECT_EQ(data->itemCount("2001"), 5u);
    EXPECT_EQ(data->getAddTimeItemAutoAddStartTime(), static_cast<std::int64_t>(kNow + 720));
}

// Start-up builds the shared managers but leaves the album manager uncreated, and the record it
// makes already has its rank 0 unlocks.
TEST_F(RecordTest, StartUpCreatesTheTablesAndTheRecordButNotTheAlbums) {
    createGameSingletons();
    EXPECT_FALSE(AlbumTypeManager::isSharedAlbumTypeManagerCreated());
    EXPECT_EQ(record()->itemLevelWithItemTypeID("1001"), 1u);
    EXPECT_EQ(CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataCount(), 3u);
}

// Runs on the real tables, whose values differ from the fixture's: "1001" is locked at the start
// and the first cap is 3, not 5. Editing those tables can therefore make this test fail.
TEST_F(RecordTest, OnTheShippedTablesAFirstStartUnlocksTheItemBar) {
    useTables("resources");
    createGameSingletons();
    EXPECT_TRUE(record()->isItemUnlock("2001"));
    EXPECT_TRUE(record()->isItemUnlock("1005"));
    EXPECT_FALSE(record()->isItemUnlock("1001"));
    EXPECT_STREQ(record()->getMapTypeID()->getCString(), "1");
    EXPECT_EQ(record()->getAddTimeItemAutoAddMaxCount(), 3u);
    // Goes from a score to a rank the way the tables define it: 650 points give row 6, in rank
    // group 2. The jump from 0 to 6 in one call must still unlock "1003" on the way.
    record()->setUserRank(
        RankTypeManager::sharedRankTypeManager()->rankTypeDataIndexWithScore(650));
    EXPECT_EQ(record()->getUserRank(), 6u);
    EXPECT_EQ(record()->getCurrentRankGroupIndex(), 2u);
    EXPECT_TRUE(record()->isItemUnlock("1003"));
    EXPECT_TRUE(record()->newItemUnlocked);
    EXPECT_TRUE(errors.empty());
}

/*
 * Checks how carrot rules decide which seedlings come next. Set-up sorts rule groups by their rule
 * types and the date into an ordinary seedling, pull groups, timed groups and end groups. Pull and
 * timed groups that pass put their seedling in a shared queue, while end groups hand their
 * seedlings back directly. The tests pass counters, dates and tick lengths in by hand, so no clock
 * or scene takes part.
 */
#include <gtest/gtest.h>

#include "GamePlayRuleJudge.h"
#include "engine/base/AutoreleasePool.h"

namespace {

class GamePlayRuleJudgeTest : public ::testing::Test {
protected:
    // The rule data and strings come from create calls and belong to the autorelease pool. One
    // pool per test keeps them alive until TearDown pops it.
    void SetUp() override { engine::AutoreleasePool::push(); }
    void TearDown() override { engine::AutoreleasePool::pop(); }

    // Takes the type as a plain number, so a test can also pass one that the enum does not name,
    // such as 99.
    static CarrotGenerateRuleData* rule(int type, const char* value) {
        return CarrotGenerateRuleData::create(static_cast<CarrotGenerateRuleType>(type),
                                              engine::String::create(value));
    }
    static CarrotGenerateRuleGroupData* group(
        const char* id, const char* seedling,
        std::initializer_list<std::pair<int, const char*>> rules) {
        auto* g = CarrotGenerateRuleGroupData::create(engine::String::create(id),
                                                      engine::String::create(seedling));
        for (auto [type, value] : rules) g->addCarrotGenerateRule(rule(type, value));
        return g;
    }
};

using Moment = GamePlayRuleMoment;

TEST_F(GamePlayRuleJudgeTest, EveryRuleTypeAtEveryMoment) {
    // The values are picked to tell the moments apart: the running combo is 4 but the longest is
    // 9, and the wither streak is 0 with a longest of 2.
    GamePlayRuleCounters c;
    c.seedlingStreak = 6;
    c.combo = 4;
    c.witherStreak = 0;
    c.maxSeedlingStreak = 6;
    c.maxCombo = 9;
    c.maxWitherStreak = 2;
    c.powerCount = 2;
    c.timeCarrotCount = 3;
    c.lastPulledCarrotTypeID = "1002";
    c.remainingTime = 12.5f;
    // Same counters, but marked as a pull that itself set off the power and added time, which
    // types 10 and 11 ask for at a pull-out.
    GamePlayRuleCounters fired = c;
    fired.firedPower = fired.addedTime = true;
    GamePlayRuleCounters none = c;
    none.lastPulledCarrotTypeID.clear();

    struct Case {
        int type;
        const char* value;
        const GamePlayRuleCounters* counters;
        bool pull, tick, end;
    };
    // For types 1 to 3 the running streak must be a non-zero multiple of the value at a pull or
    // tick, while at the end the longest must reach it. For type 2 with value 2, 4 divides by 2
    // and 9 is at least 2. Type 8 wants at least the given time left and type 9 at most that, so
    // 12.5 meets both.
    const Case cases[] = {
        {1, "3", &c, true, true, true},    // 6 % 3; at the end max 6 ≥ 3
        {1, "4", &c, false, false, true},  // 6 % 4 ≠ 0, max 6 ≥ 4
        {1, "7", &c, false, false, false},
        {2, "2", &c, true, true, true},
        {2, "10", &c, false, false, false},  // max combo 9 < 10
        {3, "1", &c, false, false, true},    // a streak of 0 never holds; max 2 ≥ 1
        {3, "0", &c, false, false, true},    // counter value 0 never divides
        {4, "1002", &c, true, true, true},
        {4, "1003", &c, false, false, false},
        {4, "", &none, false, false, false},    // no last kind
        {5, "0.5", &c, false, true, false},     // interval only runs at ticks
        {6, "20140101", &c, true, true, true},  // sorted at set-up, holds in play
        {7, "20140101", &c, true, true, true},
        {8, "12.5", &c, true, true, true},
        {8, "13", &c, false, false, false},
        {9, "12.5", &c, true, true, true},
        {9, "12", &c, false, false, false},
        {10, "2", &c, false, true, true},  // a pull must have fired the power itself
        {10, "2", &fired, true, true, true},
        {10, "3", &fired, false, false, false},
        {11, "3", &c, false, true, true},
        {11, "3", &fired, true, true, true},
        {11, "2", &fired, false, false, false},
        {0, "x", &c, true, true, true},
        {12, "", &c, true, true, true},
        {99, "", &c, true, true, true},
    };
    for (const Case& k : cases) {
        CarrotGenerateRuleData* r = rule(k.type, k.value);
        // Both tick calls below add to this one sum. For type 5 the first brings it to about
        // 0.017, short of 0.5, and the second to about 0.517, which is enough.
        float elapsed = 0;
        EXPECT_EQ(GamePlayRuleJudge::isRuleHold(r, Moment::PullOut, *k.counters), k.pull)
            << "type " << k.type << " value " << k.value << " at a pull-out";
        EXPECT_EQ(
            GamePlayRuleJudge::isRuleHold(r, Moment::Tick, *k.counters, 1.0f / 60, &elapsed) ||
                (k.type == 5 &&
                 GamePlayRuleJudge::isRuleHold(r, Moment::Tick, *k.counters, 0.5f, &elapsed)),
            k.tick)
            << "type " << k.type << " value " << k.value << " at a tick";
        EXPECT_EQ(GamePlayRuleJudge::isRuleHold(r, Moment::End, *k.counters), k.end)
            << "type " << k.type << " value " << k.value << " at the end";
    }
}

TEST_F(GamePlayRuleJudgeTest, DateRules) {
    struct Case {
        int type, value, year, month, day;
        bool holds;
    };
    // A value reads as year, month and day digits: 20140315 is 2014, 3 and 15. Type 6 holds from
    // that date on and type 7 up to it, with all three parts having to agree.
    const Case cases[] = {
        {6, 20140315, 2014, 3, 20, true},
        {6, 20140315, 2014, 4, 1, false},  // day 1 < 15: each part compared on its own
        {6, 20140315, 2013, 12, 31, false},
        {7, 1231, 1, 1, 1, true},  // "00001231": year 0 counts as 10000
        {7, 1231, 9999, 12, 31, true},
        {7, 20141130, 2014, 12, 1, false},
        {7, 20140000, 2014, 12, 31, true},  // month and day 0 count as 100
    };
    for (const Case& k : cases)
        EXPECT_EQ(GamePlayRuleJudge::isDateHold(static_cast<CarrotGenerateRuleType>(k.type),
                                                k.value, {k.year, k.month, k.day}),
                  k.holds)
            << k.type << " " << k.value << " on " << k.year << "-" << k.month << "-" << k.day;
}

TEST_F(GamePlayRuleJudgeTest, SetUpSortsGroupsByTheirRulesAndDates) {
    GamePlayRuleJudge judge;
    // Set-up is on 20 March 2014. Group 5 is dropped because its start date lies in 2099, while
    // group 6 stays because year 0 in an end date sets no limit.
    judge.setUpGroups({group("1", "pull", {{2, "5"}}),
                       group("2", "ordinary", {{6, "20990101"}, {0, ""}}),  // type 0 ignores dates
                       group("3", "timed", {{5, "10"}}),
                       group("4", "end", {{12, ""}, {5, "1"}}),  // end wins over timed
                       group("5", "too-early", {{6, "20990101"}, {2, "1"}}),
                       group("6", "until", {{7, "00001231"}, {1, "2"}}),
                       group("7", "ignored", {{0, ""}, {5, "1"}})},
                      {2014, 3, 20});
    EXPECT_EQ(judge.getOrdinarySeedlingTypeID(), "ignored");  // the last group with type 0
    ASSERT_EQ(judge.getPullGroups().size(), 2u);
    EXPECT_EQ(judge.getPullGroups()[0]->getCarrotSeedlingTypeID()->getString(), "pull");
    EXPECT_EQ(judge.getPullGroups()[1]->getCarrotSeedlingTypeID()->getString(), "until");
    // Only group 3 is left here: group 4 also has an interval but counts as an end group, and
    // group 7 is taken as ordinary.
    ASSERT_EQ(judge.getTimeGroups().size(), 1u);
    ASSERT_EQ(judge.getEndGroups().size(), 1u);

    GamePlayRuleJudge plain;
    plain.setUpGroups({group("1", "pull", {{2, "5"}})}, {2014, 3, 20});
    // Without a type 0 group the ordinary seedling keeps this preset text.
    EXPECT_EQ(plain.getOrdinarySeedlingTypeID(), "默认值");
}

TEST_F(GamePlayRuleJudgeTest, PassingGroupsQueueTheirSeedlingOnce) {
    GamePlayRuleJudge judge;
    // With a combo of 4, groups 1 and 3 pass, as 4 divides by 4 and by 2. Group 2 fails on its
    // value of 0, and group 4 because 4 does not divide by 3.
    judge.setUpGroups({group("1", "6", {{2, "4"}}), group("2", "6", {{1, "0"}, {2, "4"}}),
                       group("3", "7", {{2, "2"}}), group("4", "8", {{2, "3"}})},
                      {2014, 1, 1});
    GamePlayRuleCounters c;
    c.combo = 4;
    judge.judgePullGroups(c);
    // Judging again with the same counters must not queue 6 and 7 a second time.
    judge.judgePullGroups(c);
    EXPECT_EQ(judge.getQueuedSeedlings(), (std::vector<std::string>{"6", "7"}));
    judge.popQueuedSeedling();
    EXPECT_EQ(judge.frontQueuedSeedling(), "7");
}

TEST_F(GamePlayRuleJudgeTest, IntervalCountsOnlyWhileTheRulesBeforeItHold) {
    GamePlayRuleJudge judge;
    // Rules are judged in their order, so the time rule in front decides whether the interval
    // behind it gets to count.
    judge.setUpGroups({group("1", "9", {{8, "20"}, {5, "10"}})}, {2014, 1, 1});
    GamePlayRuleCounters c;
    const float dt = 1.0f / 60;
    c.remainingTime = 19;  // below 20: the interval does not run
    // 1200 ticks are 20 seconds, twice the interval, so a sum that ran would have passed long
    // before.
    for (int i = 0; i < 1200; ++i) judge.judgeTimeGroups(c, dt);
    EXPECT_FLOAT_EQ(judge.getTimeGroups()[0].second, 0);
    EXPECT_FALSE(judge.hasQueuedSeedling());

    c.remainingTime = 25;
    int ticks = 0;
    // The cap of 2000 ticks ends the loop if the group never passes. 10 seconds at 60 ticks each
    // make 600, give or take one for rounding.
    while (!judge.hasQueuedSeedling() && ticks < 2000) {
        judge.judgeTimeGroups(c, dt);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 600, 1);
    EXPECT_FLOAT_EQ(judge.getTimeGroups()[0].second, 0);  // reset when the group passed
}

TEST_F(GamePlayRuleJudgeTest, DueIntervalStaysDueUntilItsOtherRulesHold) {
    GamePlayRuleJudge judge;
    // Here the interval stands first, so it counts although the combo rule behind it fails.
    judge.setUpGroups({group("1", "9", {{5, "1"}, {2, "3"}})}, {2014, 1, 1});
    GamePlayRuleCounters c;
    for (int i = 0; i < 10; ++i) judge.judgeTimeGroups(c, 0.25f);  // due from the 4th, combo 0
    EXPECT_FALSE(judge.hasQueuedSeedling());
    // The fourth tick would make 1.0, but the sum stays at 0.75 while the group fails. The next
    // tick therefore reaches 1.0 again, and the group passes as soon as the combo is 3.
    EXPECT_FLOAT_EQ(judge.getTimeGroups()[0].second, 0.75f);
    c.combo = 3;
    judge.judgeTimeGroups(c, 0.25f);
    EXPECT_TRUE(judge.hasQueuedSeedling());
    EXPECT_FLOAT_EQ(judge.getTimeGroups()[0].second, 0);
}

TEST_F(GamePlayRuleJudgeTest, EndGroupsReportWithoutQueueing) {
    GamePlayRuleJudge judge;
    judge.setUpGroups({group("1", "10", {{12, ""}, {2, "30"}}), group("2", "11", {{12, ""}})},
                      {2014, 1, 1});
    GamePlayRuleCounters c;
    // Only the longest combo is set and the running one stays 0, because end groups judge by the
    // maxima. 30 just meets the rule and 29 misses it.
    c.maxCombo = 30;
    EXPECT_EQ(judge.judgeEndGroups(c), (std::vector<std::string>{"10", "11"}));
    c.maxCombo = 29;
    EXPECT_EQ(judge.judgeEndGroups(c), (std::vector<std::string>{"11"}));
    // The seedlings came back as the return value only, so nothing is left waiting in the queue.
    EXPECT_FALSE(judge.hasQueuedSeedling());
}

}  // namespace

/*
 * Checks a clock that can be pinned to a chosen local time and a random source that can be
 * replayed from a seed. Both are reached through getInstance, so their settings outlive a single
 * call: the clock test pins the time, steps it and hands the clock back to real time, while the
 * random test seeds before each run it compares.
 */
#include "engine/system/DeviceClock.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/system/RandomSource.h"

using namespace engine;

namespace {

TEST(DeviceClockTest, CalendarConversionsRoundTrip) {
    // Weekdays count from Sunday as 0, so day zero, a Thursday, is 4. The case of -1 needs
    // rounding down: truncating toward zero would leave it on 1970-01-01.
    struct Case {
        double seconds;
        LocalDateTime civil;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2}},  // leap day of a century leap year
        {1798761599, {2026, 12, 31, 23, 59, 59, 4}},
        {-1, {1969, 12, 31, 23, 59, 59, 3}},
    };
    for (const auto& c : cases) {
        LocalDateTime got = DeviceClock::civilFromSeconds(c.seconds);
        EXPECT_EQ(got.year, c.civil.year) << c.seconds;
        EXPECT_EQ(got.month, c.civil.month) << c.seconds;
        EXPECT_EQ(got.day, c.civil.day) << c.seconds;
        EXPECT_EQ(got.hour, c.civil.hour) << c.seconds;
        EXPECT_EQ(got.minute, c.civil.minute) << c.seconds;
        EXPECT_EQ(got.second, c.civil.second) << c.seconds;
        EXPECT_EQ(got.weekday, c.civil.weekday) << c.seconds;
        EXPECT_DOUBLE_EQ(DeviceClock::secondsFromCivil(c.civil), c.seconds);
    }
}

TEST(DeviceClockTest, AFixedClockReadsItsLocalTimeAndAdvancesOnlyWhenTold) {
    DeviceClock& clock = DeviceClock::getInstance();
    // The weekday passed in is 0, yet localTime answers 2, so it is worked out from the date. At
    // an offset of 8 hours, 18:59:30 local is 10:59:30 UTC.
    LocalDateTime evening{2026, 12, 22, 18, 59, 30, 0};
    clock.setFixedLocalTime(evening, 8 * 3600);
    EXPECT_TRUE(clock.isFixed());
    EXPECT_DOUBLE_EQ(clock.now(), DeviceClock::secondsFromCivil(evening) - 8 * 3600);
    LocalDateTime local = clock.localTime();
    EXPECT_EQ(local.hour, 18);
    EXPECT_EQ(local.weekday, 2);  // a Tuesday
    clock.advance(31);
    local = clock.localTime();
    EXPECT_EQ(local.hour, 19);
    EXPECT_EQ(local.minute, 0);
    EXPECT_EQ(local.second, 1);
    clock.useRealClock();
    clock.advance(1e9);
    EXPECT_LT(clock.now(), 1e10) << "the real clock ignores advance";
}

TEST(RandomSourceTest, ASeedGivesTheSameRunOf31BitNumbers) {
    RandomSource& random = RandomSource::getInstance();
    random.setSeed(42);
    std::vector<std::int32_t> first;
    for (int i = 0; i < 1000; ++i) first.push_back(random.next31());
    random.setSeed(42);
    std::set<std::int32_t> distinct;
    bool highBitSeen = false;
    for (int i = 0; i < 1000; ++i) {
        std::int32_t value = random.next31();
        ASSERT_EQ(value, first[i]);
        ASSERT_GE(value, 0);
        // Reaching 1 << 30 takes the top bit of a 31-bit number; a narrower generator never sets
        // this flag.
        highBitSeen |= value >= (1 << 30);
        distinct.insert(value);
    }
    EXPECT_TRUE(highBitSeen);
    EXPECT_GT(distinct.size(), 990u);
    random.setSeed(43);
    EXPECT_NE(random.next31(), first[0]);
    double unit = random.nextUnit();
    EXPECT_GE(unit, 0.0);
    EXPECT_LT(unit, 1.0);
}

}  // namespace

/*
 * Serves wall time either from the system clock or from a stored count of seconds, depending on
 * m_fixed. Setting a local time converts the date to seconds and takes the UTC offset off; reading
 * it adds the offset back and converts the other way. The two calendar conversions count whole
 * days around 1970 and must stay exact inverses, or a local time that was set would read back
 * differently.
 */
#include "engine/system/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 for a Gregorian date, valid far beyond any game's range.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day comes last and one formula covers the month
    // lengths. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

DeviceClock& DeviceClock::getInstance() {
    static DeviceClock clock;
    return clock;
}

double DeviceClock::now() const {
    if (m_fixed) return m_fixedTime;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime DeviceClock::localTime() const {
    if (m_fixed) return civilFromSeconds(m_fixedTime + m_utcOffset);
    // Floored because a plain cast would round times before 1970 up towards zero.
    std::time_t t = static_cast<std::time_t>(std::floor(now()));
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

void DeviceClock::setFixedTime(double secondsSinceEpoch, int utcOffsetSeconds) {
    m_fixed = true;
    m_fixedTime = secondsSinceEpoch;
    m_utcOffset = utcOffsetSeconds;
}

void DeviceClock::setFixedLocalTime(const LocalDateTime& local, int utcOffsetSeconds) {
    setFixedTime(secondsFromCivil(local) - utcOffsetSeconds, utcOffsetSeconds);
}

void DeviceClock::advance(double seconds) {
    if (m_fixed) m_fixedTime += seconds;
}

LocalDateTime DeviceClock::civilFromSeconds(double secondsSinceEpoch) {
    long long total = static_cast<long long>(std::floor(secondsSinceEpoch));
    // Rounds down before 1970 too, which keeps rest in 0..86399: total -1 gives day -1 and rest
    // 86399, that is 23:59:59.
    long long days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    long long rest = total - days * 86400;
    // Inverse of daysFromCivil.
    long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp 0 is March; 10 and 11 are January and February, which fall in the next calendar year, so
    // the year gains one below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
    LocalDateTime out;
    out.year = static_cast<int>(y);
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    // 1970-01-01 was a Thursday.
    out.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
    return out;
}

double DeviceClock::secondsFromCivil(const LocalDateTime& c) {
    long long days =
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    return static_cast<double>(days * 86400 + c.hour * 3600 + c.minute * 60 + c.second);
}

}  // namespace engine

#pragma once

namespace engine {

/// A local calendar date and time.
struct LocalDateTime {
    int year = 1970;
    int month = 1;    ///< 1..12
    int day = 1;      ///< 1..31
    int hour = 0;     ///< 0..23
    int minute = 0;   ///< 0..59
    int second = 0;   ///< 0..59 (60 for a leap second on a real clock)
    int weekday = 4;  ///< 0 = Sunday .. 6 = Saturday
};

/// The device's wall clock. Real by default; tests and the automation driver fix it to a
/// value, which then moves only by advance() (the director advances it by each frame's
/// dt, so wall time follows game time in headless runs). Main thread only.
class DeviceClock {
public:
    /// The process-wide clock.
    static DeviceClock& getInstance();

    /// Seconds since 1970-01-01 00:00 UTC.
    double now() const;
    /// The local date and time of now(). A fixed clock uses its own fixed offset from UTC
    /// (0 unless given), so it does not depend on the machine's time zone.
    LocalDateTime localTime() const;

    /// Fixes the clock at `secondsSinceEpoch`, with local time `utcOffsetSeconds` ahead of
    /// UTC.
    void setFixedTime(double secondsSinceEpoch, int utcOffsetSeconds = 0);
    /// Fixes the clock so that its local time reads `local` (seconds precision; the
    /// weekday field is ignored and recomputed).
    void setFixedLocalTime(const LocalDateTime& local, int utcOffsetSeconds = 0);
    /// Back to the real clock.
    void useRealClock() { m_fixed = false; }
    bool isFixed() const { return m_fixed; }
    /// Moves a fixed clock forward by `seconds`; no effect on the real clock.
    void advance(double seconds);

    /// Calendar conversions without time zones (proleptic Gregorian, UTC).
    static LocalDateTime civilFromSeconds(double secondsSinceEpoch);
    static double secondsFromCivil(const LocalDateTime& civil);

private:
    DeviceClock() = default;
    bool m_fixed = false;
    double m_fixedTime = 0;
    int m_utcOffset = 0;
};

}  // namespace engine

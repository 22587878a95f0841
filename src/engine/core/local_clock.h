#pragma once
// Wall-clock points in time on the device's local clock (never UTC), as the game's timers and
// statistics keep them. A LocalDateTime is a plain calendar reading with microsecond resolution;
// differences between two readings ignore daylight-saving shifts, like the phone's own clock face.
// LocalClock::Now() is injectable so tests can set any date and move it.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace loopway::engine
{
/// One local calendar reading from 0001-01-01T00:00:00 to 9999-12-31T23:59:59.999999.
class LocalDateTime
{
  public:
    static constexpr std::int64_t TICKS_PER_SECOND = 1'000'000; // microseconds
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    static constexpr double SECONDS_PER_MINUTE = 60.0;
    static constexpr double SECONDS_PER_HOUR = 3'600.0;
    static constexpr double SECONDS_PER_DAY = 86'400.0;

    /// The earliest representable reading (what a missing stored date reads as).
    constexpr LocalDateTime() = default;
    static constexpr LocalDateTime MinValue() { return LocalDateTime(); }
    static LocalDateTime MaxValue();
    /// A reading from calendar fields; nullopt when a field is out of range (Feb 30, hour 24, ...).
    static std::optional<LocalDateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0, int microsecond = 0);
    /// Microseconds since MinValue, clamped into the representable range.
    static LocalDateTime FromTicks(std::int64_t ticks);

    std::int64_t Ticks() const { return mTicks; }
    int Year() const;
    int Month() const;     // 1 to 12
    int Day() const;       // 1 to 31
    int DayOfYear() const; // 1 to 366
    int Hour() const;      // 0 to 23
    int Minute() const;    // 0 to 59
    int Second() const;    // 0 to 59
    int Microsecond() const;

    /// Midnight at the start of this reading's day.
    LocalDateTime Date() const;
    /// Whole days since 0001-01-01; two readings are on the same local day when these match.
    std::int64_t DayNumber() const { return mTicks / TICKS_PER_DAY; }

    /// This reading moved by a (possibly negative) number of seconds, saturating at Min/MaxValue.
    LocalDateTime AddSeconds(double seconds) const;
    LocalDateTime AddDays(int days) const;
    /// Seconds from `earlier` to this reading (negative when `earlier` is later).
    double SecondsSince(LocalDateTime earlier) const;

    /// "YYYY-MM-DDTHH:MM:SS"; fractions of a second are dropped, as stored dates keep whole seconds.
    std::string ToString() const;
    /// Reads exactly the ToString form back; nullopt for anything else.
    static std::optional<LocalDateTime> Parse(std::string_view text);

    auto operator<=>(const LocalDateTime&) const = default;

  private:
    explicit constexpr LocalDateTime(std::int64_t ticks) : mTicks(ticks) {}
    std::int64_t mTicks = 0;
};

/// Where the game asks for "now". The default source is the system's local time.
class LocalClock
{
  public:
    using Source = std::function<LocalDateTime()>;

    static LocalDateTime Now();
    /// The system's local time, whatever source is installed.
    static LocalDateTime SystemNow();
    /// Installs another source of "now" (a ManualClock, a test lambda); an empty source means Reset().
    static void SetSource(Source source);
    /// Back to the system clock.
    static void Reset();
    /// Changes with every SetSource/Reset, so an owner can tell whether its source is still installed.
    static std::uint64_t SourceGeneration();
};

/// A clock that stands still until moved; Install() makes it LocalClock's source until it is destroyed.
class ManualClock
{
  public:
    explicit ManualClock(LocalDateTime start) : mNow(start) {}
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Install();
    LocalDateTime Now() const { return mNow; }
    void Set(LocalDateTime now) { mNow = now; }
    void Advance(double seconds) { mNow = mNow.AddSeconds(seconds); }

  private:
    LocalDateTime mNow;
    std::optional<std::uint64_t> mGeneration; // set while this clock is LocalClock's source
};
} // namespace loopway::engine

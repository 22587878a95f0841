#include "engine/core/local_clock.h"
#include "engine/core/assert.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace loopway::engine
{
namespace
{
using namespace std::chrono;

// Days from 1970-01-01 (the chrono epoch) to 0001-01-01, our tick zero.
constexpr std::int64_t EPOCH_DAY_OFFSET = sys_days{year{1} / January / 1}.time_since_epoch().count();
constexpr std::int64_t MAX_TICKS =
    (sys_days{year{9999} / December / 31}.time_since_epoch().count() - EPOCH_DAY_OFFSET + 1) *
        LocalDateTime::TICKS_PER_DAY -
    1;

year_month_day CivilDate(std::int64_t ticks)
{
    return year_month_day{sys_days{days{ticks / LocalDateTime::TICKS_PER_DAY + EPOCH_DAY_OFFSET}}};
}

std::int64_t TicksOfDay(std::int64_t ticks)
{
    return ticks % LocalDateTime::TICKS_PER_DAY;
}

LocalClock::Source& CurrentSource()
{
    static LocalClock::Source source;
    return source;
}
std::uint64_t& Generation()
{
    static std::uint64_t generation = 0;
    return generation;
}

// Reads exactly `count` decimal digits.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

LocalDateTime LocalDateTime::MaxValue()
{
    return LocalDateTime(MAX_TICKS);
}

std::optional<LocalDateTime> LocalDateTime::FromCivil(int yearValue, int monthValue, int dayValue, int hour,
                                                      int minute, int second, int microsecond)
{
    if (yearValue < 1 || yearValue > 9999 || monthValue < 1 || monthValue > 12 || dayValue < 1 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0 ||
        microsecond >= TICKS_PER_SECOND)
        return std::nullopt;
    year_month_day date{year{yearValue}, month{unsigned(monthValue)}, day{unsigned(dayValue)}};
    if (!date.ok())
        return std::nullopt;
    std::int64_t dayNumber = sys_days{date}.time_since_epoch().count() - EPOCH_DAY_OFFSET;
    std::int64_t seconds = std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second;
    return LocalDateTime(dayNumber * TICKS_PER_DAY + seconds * TICKS_PER_SECOND + microsecond);
}

LocalDateTime LocalDateTime::FromTicks(std::int64_t ticks)
{
    return LocalDateTime(ticks < 0 ? 0 : ticks > MAX_TICKS ? MAX_TICKS : ticks);
}

int LocalDateTime::Year() const
{
    return int(CivilDate(mTicks).year());
}
int LocalDateTime::Month() const
{
    return int(unsigned(CivilDate(mTicks).month()));
}
int LocalDateTime::Day() const
{
    return int(unsigned(CivilDate(mTicks).day()));
}
int LocalDateTime::DayOfYear() const
{
    sys_days firstOfYear{CivilDate(mTicks).year() / January / 1};
    return int(DayNumber() + EPOCH_DAY_OFFSET - firstOfYear.time_since_epoch().count()) + 1;
}
int LocalDateTime::Hour() const
{
    return int(TicksOfDay(mTicks) / (TICKS_PER_SECOND * 3600));
}
int LocalDateTime::Minute() const
{
    return int(TicksOfDay(mTicks) / (TICKS_PER_SECOND * 60) % 60);
}
int LocalDateTime::Second() const
{
    return int(TicksOfDay(mTicks) / TICKS_PER_SECOND % 60);
}
int LocalDateTime::Microsecond() const
{
    return int(mTicks % TICKS_PER_SECOND);
}

LocalDateTime LocalDateTime::Date() const
{
    return LocalDateTime(mTicks - TicksOfDay(mTicks));
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const
{
    LOOPWAY_ASSERT(!std::isnan(seconds), "LocalDateTime::AddSeconds was given NaN seconds");
    // Work in double first: a span beyond the whole representable range simply saturates.
    double ticks = double(mTicks) + std::round(seconds * double(TICKS_PER_SECOND));
    if (ticks <= 0)
        return MinValue();
    if (ticks >= double(MAX_TICKS))
        return MaxValue();
    return LocalDateTime(std::int64_t(ticks));
}

LocalDateTime LocalDateTime::AddDays(int days) const
{
    return AddSeconds(double(days) * SECONDS_PER_DAY);
}

double LocalDateTime::SecondsSince(LocalDateTime earlier) const
{
    std::int64_t delta = mTicks - earlier.mTicks;
    // Whole seconds and the remainder separately, so whole-second spans stay exact.
    const std::int64_t wholeSeconds = delta / TICKS_PER_SECOND;
    return double(wholeSeconds) + double(delta % TICKS_PER_SECOND) / double(TICKS_PER_SECOND);
}

std::string LocalDateTime::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                  Minute(), Second());
    return text;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text)
{
    // 0123456789012345678
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    return FromCivil(y, mo, d, h, mi, s);
}

LocalDateTime LocalClock::Now()
{
    if (auto& source = CurrentSource())
        return source();
    return SystemNow();
}

LocalDateTime LocalClock::SystemNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second reads as the last ordinary second of its minute.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    auto reading = LocalDateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, second, int(now.tv_nsec / 1000));
    return reading.value_or(LocalDateTime::MinValue());
}

void LocalClock::SetSource(Source source)
{
    CurrentSource() = std::move(source);
    ++Generation();
}

void LocalClock::Reset()
{
    SetSource({});
}

std::uint64_t LocalClock::SourceGeneration()
{
    return Generation();
}

ManualClock::~ManualClock()
{
    // Only undo our own installation; a source installed after us stays.
    if (mGeneration && *mGeneration == LocalClock::SourceGeneration())
        LocalClock::Reset();
}

void ManualClock::Install()
{
    LocalClock::SetSource([this] { return mNow; });
    mGeneration = LocalClock::SourceGeneration();
}
} // namespace loopway::engine

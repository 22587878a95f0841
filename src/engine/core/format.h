#pragma once
// "{0} of {1}" style formatting, as the game's message texts are written. Placeholders take an
// optional spec after a colon: "D2" pads an integer to two digits, "F1" prints one decimal.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
namespace detail
{
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args,
                          const std::vector<double>& numbers, const std::vector<bool>& isNumber);

template <typename T>
void Collect(std::vector<std::string>& s, std::vector<double>& n, std::vector<bool>& isN, const T& v)
{
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    {
        std::ostringstream out;
        out << v;
        s.push_back(out.str());
        n.push_back(double(v));
        isN.push_back(true);
    }
    else
    {
        std::ostringstream out;
        out << v;
        s.push_back(out.str());
        n.push_back(0);
        isN.push_back(false);
    }
}
} // namespace detail

template <typename... Args> std::string Format(std::string_view pattern, const Args&... args)
{
    std::vector<std::string> strings;
    std::vector<double> numbers;
    std::vector<bool> isNumber;
    (detail::Collect(strings, numbers, isNumber, args), ...);
    return detail::FormatIndexed(pattern, strings, numbers, isNumber);
}

/// Whole seconds as a countdown's "HH:MM:SS" (hours grow past 24; below 0 reads as 0).
inline std::string FormatClock(long long seconds)
{
    const long long whole = seconds > 0 ? seconds : 0;
    return Format("{0:D2}:{1:D2}:{2:D2}", whole / 3600, (whole / 60) % 60, whole % 60);
}

/// `text` cut to at most `maxBytes` bytes on a UTF-8 character boundary, with "..." appended when
/// cut; shorter text is returned as it is. For strings from files that end up on screen or in a log.
std::string CapText(std::string_view text, size_t maxBytes);
} // namespace loopway::engine

#include "engine/core/format.h"

#include <cmath>
#include <cstdio>

namespace loopway::engine::detail
{
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args,
                          const std::vector<double>& numbers, const std::vector<bool>& isNumber)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        char c = pattern[i];
        if (c != '{')
        {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        size_t close = pattern.find('}', i);
        if (close == std::string_view::npos)
        {
            out.append(pattern.substr(i));
            break;
        }
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        std::string_view spec;
        if (auto colon = inside.find(':'); colon != std::string_view::npos)
        {
            spec = inside.substr(colon + 1);
            inside = inside.substr(0, colon);
        }
        size_t index = 0;
        bool valid = !inside.empty();
        for (char d : inside)
        {
            if (d < '0' || d > '9')
            {
                valid = false;
                break;
            }
            index = index * 10 + size_t(d - '0');
        }
        if (!valid || index >= args.size())
        {
            out.append(pattern.substr(i, close - i + 1)); // leave unknown placeholders visible
        }
        else if (!spec.empty() && isNumber[index] && (spec[0] == 'D' || spec[0] == 'F' || spec[0] == 'N'))
        {
            int digits = spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 0;
            char buffer[64];
            if (spec[0] == 'D')
                std::snprintf(buffer, sizeof buffer, "%0*lld", digits,
                              (long long)std::llround(numbers[index]));
            else
                std::snprintf(buffer, sizeof buffer, "%.*f", spec.size() > 1 ? digits : 2, numbers[index]);
            out += buffer;
        }
        else
        {
            out += args[index];
        }
        i = close;
    }
    return out;
}
} // namespace loopway::engine::detail

namespace loopway::engine
{
std::string CapText(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}
} // namespace loopway::engine

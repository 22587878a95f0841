#include "platform/headless/input_script.h"

#include "engine/core/log.h"
#include "engine/io/bounded_file.h"

#include <cmath>
#include <cstdlib>

namespace loopway::platform
{
namespace
{
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A plain decimal: [-]digits[.digits][e[+-]digits], nothing else (no sign '+', no hex, no spaces,
// no "inf"). Checked here and converted by strtod, since some standard libraries have no
// floating-point from_chars; the game never changes the C locale, so '.' is the decimal point.
std::optional<double> ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    auto digits = [&]
    {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    const std::string copy(text); // strtod needs a terminated string
    return std::strtod(copy.c_str(), nullptr);
}

std::optional<InputScript> Fail(std::string_view file, int line, const std::string& fault)
{
    engine::Log::Error("InputScript", std::string(file) + ":" + std::to_string(line) + ": " + fault);
    return std::nullopt;
}
} // namespace

std::optional<InputScript> ParseInputScript(std::string_view text, std::string_view fileName)
{
    InputScript script;
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0)
    {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;

        std::size_t space = line.find_first_of(" \t");
        std::string_view word = line.substr(0, space);
        std::string_view number =
            space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
        ScriptedTouch::Kind kind;
        if (word == "press")
            kind = ScriptedTouch::Kind::Press;
        else if (word == "release")
            kind = ScriptedTouch::Kind::Release;
        else
            return Fail(fileName, lineNumber,
                        "unknown event '" + std::string(word) + "' (expected press or release)");
        if (number.empty())
            return Fail(fileName, lineNumber, std::string(word) + " needs a time in seconds");
        const std::optional<double> parsed = ParseDecimal(number);
        if (!parsed || !std::isfinite(*parsed))
            return Fail(fileName, lineNumber, "bad time '" + std::string(number) + "'");
        const double time = *parsed;
        if (time < 0)
            return Fail(fileName, lineNumber, "time " + std::string(number) + " is negative");
        if (!script.Events.empty() && time < script.Events.back().Time)
            return Fail(fileName, lineNumber,
                        "time " + std::string(number) + " is earlier than the line before");
        bool pressed = !script.Events.empty() && script.Events.back().What == ScriptedTouch::Kind::Press;
        if (kind == ScriptedTouch::Kind::Press && pressed)
            return Fail(fileName, lineNumber, "press while already pressed (release first)");
        if (kind == ScriptedTouch::Kind::Release && !pressed)
            return Fail(fileName, lineNumber, "release without a press before it");
        script.Events.push_back({kind, time});
    }
    return script;
}

std::optional<InputScript> LoadInputScript(const std::string& path)
{
    engine::BoundedRead read = engine::ReadBoundedFile(path, MAX_SCRIPT_BYTES);
    if (!read.Ok())
    {
        engine::Log::Error("InputScript", "input script " + read.Error);
        return std::nullopt;
    }
    return ParseInputScript(read.Text, path);
}
} // namespace loopway::platform

#include "services/analytics_service.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "services/json_utils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace loopway
{
namespace
{
std::unique_ptr<AnalyticsService>& Slot()
{
    static std::unique_ptr<AnalyticsService> service = std::make_unique<NullAnalyticsService>();
    return service;
}

// The line is written by hand into a kept buffer, byte for byte as the JSON library dumps it
// compactly (the reader parses it with that library): escapes for the quote, the backslash and the
// control characters (\b \t \n \f \r, the rest \u00xx), other text as it is, and every byte that is
// not part of well-formed UTF-8 replaced by U+FFFD, so text from anywhere never costs the event.

// The length of the well-formed UTF-8 sequence starting at text[i] (1 to 4), or 0 when it is not one;
// `taken` is how many of its bytes fit before the first that does not (at least 1).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, std::size_t& taken)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    taken = 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    }
    else
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        if (i + k >= text.size())
            return 0;
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        ++taken;
    }
    return length;
}

void AppendJsonText(std::string& out, std::string_view text)
{
    static constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t taken = 0;
        const std::size_t length = Utf8SequenceLength(text, i, taken);
        if (length == 0)
        {
            // A bad lead byte goes with its replacement; a sequence broken off keeps the byte that
            // broke it, which may start the next character.
            out += REPLACEMENT;
            i += taken;
            continue;
        }
        if (length > 1)
        {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const char c = text[i++];
        switch (c)
        {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) <= 0x1F)
            {
                out += "\\u00";
                out += HEX[static_cast<unsigned char>(c) >> 4];
                out += HEX[static_cast<unsigned char>(c) & 0xF];
            }
            else
                out += c;
        }
    }
    out += '"';
}

void AppendJsonObject(std::string& out, const EventParameters& parameters)
{
    out += '{';
    bool first = true;
    for (const auto& [key, value] : parameters)
    {
        if (!first)
            out += ',';
        first = false;
        AppendJsonText(out, key);
        out += ':';
        if (const auto* text = std::get_if<std::string>(&value))
            AppendJsonText(out, *text);
        else if (const auto* number = std::get_if<std::int32_t>(&value))
        {
            char digits[16];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, *number).ptr);
        }
        else if (const auto* flag = std::get_if<bool>(&value))
            out += *flag ? "true" : "false";
        else if (const auto& nested = std::get<std::shared_ptr<const EventParameters>>(value))
            AppendJsonObject(out, *nested);
        else
            out += "null";
    }
    out += '}';
}

// False when a value is of no kind an event can hold (a float, a list, a number beyond 32 bits).
bool FromJson(const nlohmann::ordered_json& object, EventParameters& out)
{
    for (const auto& [key, value] : object.items())
    {
        if (value.is_string())
            out.Add(key, value.get<std::string>());
        else if (value.is_boolean())
            out.Add(key, EventValue(value.get<bool>()));
        else if (value.is_number_integer())
        {
            const auto number = value.get<std::int64_t>();
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max())
                return false;
            out.Add(key, EventValue(std::int32_t(number)));
        }
        else if (value.is_object())
        {
            auto nested = std::make_shared<EventParameters>();
            if (!FromJson(value, *nested))
                return false;
            out.Add(key, EventValue(std::shared_ptr<const EventParameters>(std::move(nested))));
        }
        else if (value.is_null())
            out.Add(key, EventValue(std::shared_ptr<const EventParameters>()));
        else
            return false;
    }
    return true;
}

std::optional<LoggedAnalyticsEvent> ParseLine(const std::string& line)
{
    const auto json = nlohmann::ordered_json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto time = json.find("time");
    const auto name = json.find("name");
    const auto parameters = json.find("parameters");
    if (time == json.end() || !time->is_string() || name == json.end() || !name->is_string() ||
        parameters == json.end() || !parameters->is_object())
        return std::nullopt;
    LoggedAnalyticsEvent event{time->get<std::string>(), name->get<std::string>(), {}};
    if (!FromJson(*parameters, event.parameters))
        return std::nullopt;
    return event;
}

// Local "YYYY-MM-DDTHH:MM:SS.mmm", into a buffer of the caller's.
std::string_view Now(std::array<char, 48>& text)
{
    const engine::LocalDateTime now = engine::LocalClock::Now();
    const int written =
        std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d", now.Year(), now.Month(),
                      now.Day(), now.Hour(), now.Minute(), now.Second(), now.Microsecond() / 1000);
    return {text.data(), std::size_t(std::clamp(written, 0, int(text.size()) - 1))};
}

// True when the file exists, is not empty and its last byte is not a newline: a crash cut off the
// last line.
bool EndsInsideALine(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}
} // namespace

AnalyticsService& AnalyticsService::Instance()
{
    return *Slot();
}

void AnalyticsService::SetServiceImplementation(std::unique_ptr<AnalyticsService> service)
{
    LOOPWAY_ASSERT(service != nullptr, "AnalyticsService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
}

void NullAnalyticsService::LogEvent(const std::string& eventName, const EventParameters& eventParameters)
{
    // Headless runs keep only warnings: an event nobody will read is not formatted.
    if (!engine::Log::IsEnabled(engine::LogLevel::Info))
        return;
    mLine.assign(eventName);
    mLine += " - ";
    JsonUtils::AppendJsonString(mLine, eventParameters);
    engine::Log::Info("AnalyticsService", mLine);
}

// --- FileAnalyticsService ----------------------------------------------------------------------------

std::unique_ptr<FileAnalyticsService> FileAnalyticsService::Open(const std::string& path)
{
    const bool cutOff = EndsInsideALine(path);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
    {
        engine::Log::Error(
            "FileAnalyticsService::Open",
            engine::Format("cannot open \"{0}\" for appending: {1}; events go to the debug log", path,
                           std::strerror(errno)));
        return nullptr;
    }
    std::unique_ptr<FileAnalyticsService> service(new FileAnalyticsService(path, file));
    // The fragment a crash left keeps a line of its own (the reader skips it); our lines start clean.
    if (cutOff && (std::fputc('\n', file) == EOF || std::fflush(file) != 0))
    {
        service->mHasReportedWriteFailure = true;
        smAnyWriteFailed = true;
        engine::Log::Error("FileAnalyticsService::Open",
                           engine::Format("cannot write to \"{0}\": {1}", path, std::strerror(errno)));
    }
    return service;
}

FileAnalyticsService::~FileAnalyticsService()
{
    if (mFile)
        std::fclose(mFile);
}

std::string FileAnalyticsService::FormatLine(const std::string& time, const std::string& eventName,
                                             const EventParameters& eventParameters)
{
    std::string line;
    AppendLine(line, time, eventName, eventParameters);
    return line;
}

void FileAnalyticsService::AppendLine(std::string& out, std::string_view time, std::string_view eventName,
                                      const EventParameters& eventParameters)
{
    out += "{\"time\":";
    AppendJsonText(out, time);
    out += ",\"name\":";
    AppendJsonText(out, eventName);
    out += ",\"parameters\":";
    AppendJsonObject(out, eventParameters);
    out += '}';
}

void FileAnalyticsService::LogEvent(const std::string& eventName, const EventParameters& eventParameters)
{
    std::array<char, 48> time{};
    mLine.clear();
    AppendLine(mLine, Now(time), eventName, eventParameters);
    mLine += '\n';
    const bool written = std::fwrite(mLine.data(), 1, mLine.size(), mFile) == mLine.size();
    const bool failed = !written || std::fflush(mFile) != 0;
    if (failed)
        smAnyWriteFailed = true;
    if (failed && !mHasReportedWriteFailure)
    {
        mHasReportedWriteFailure = true;
        engine::Log::Error("FileAnalyticsService::LogEvent",
                           engine::Format("cannot write event \"{0}\" to \"{1}\": {2}", eventName, mPath,
                                          std::strerror(errno)));
    }
}

std::optional<std::vector<LoggedAnalyticsEvent>> FileAnalyticsService::ReadLog(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        engine::Log::Error("FileAnalyticsService::ReadLog", engine::Format("cannot read \"{0}\"", path));
        return std::nullopt;
    }
    std::vector<LoggedAnalyticsEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (line.empty())
            continue;
        if (std::optional<LoggedAnalyticsEvent> event = ParseLine(line))
            events.push_back(std::move(*event));
        else
            engine::Log::Warning(
                "FileAnalyticsService::ReadLog",
                engine::Format("\"{0}\" line {1} is not a whole event (cut off by a crash?); "
                               "skipped",
                               path, number));
    }
    return events;
}
} // namespace loopway

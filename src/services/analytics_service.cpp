#include "services/analytics_service.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "services/json_utils.h"

#include <nlohmann/json.hpp>

#include <cerrno>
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

nlohmann::ordered_json ToJson(const EventParameters& parameters)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
    {
        if (const auto* text = std::get_if<std::string>(&value))
            object[key] = *text;
        else if (const auto* number = std::get_if<std::int32_t>(&value))
            object[key] = *number;
        else if (const auto* flag = std::get_if<bool>(&value))
            object[key] = *flag;
        else if (const auto& nested = std::get<std::shared_ptr<const EventParameters>>(value))
            object[key] = ToJson(*nested);
        else
            object[key] = nullptr;
    }
    return object;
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

std::string Now()
{
    const engine::LocalDateTime now = engine::LocalClock::Now();
    return engine::Format("{0}.{1:D3}", now.ToString(), now.Microsecond() / 1000);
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
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = time;
    line["name"] = eventName;
    line["parameters"] = ToJson(eventParameters);
    // Text that is not UTF-8 must not cost the event: such bytes are replaced, never thrown on.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void FileAnalyticsService::LogEvent(const std::string& eventName, const EventParameters& eventParameters)
{
    const std::string line = FormatLine(Now(), eventName, eventParameters) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), mFile) == line.size();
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

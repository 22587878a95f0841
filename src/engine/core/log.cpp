#include "engine/core/log.h"
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace loopway::engine
{
namespace
{
Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}
LogLevel& MinimumLevel()
{
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view source, std::string_view message)
{
    if (level < MinimumLevel())
        return;
    if (auto& sink = CurrentSink())
    {
        sink(level, source, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), int(source.size()), source.data(),
                 int(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

bool Log::IsEnabled(LogLevel level)
{
    return level >= MinimumLevel();
}

void Log::SetMinimumLevel(LogLevel level)
{
    MinimumLevel() = level;
}

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}
} // namespace loopway::engine

#pragma once
// The engine's debug log: three levels, every line names its source ("SocialService::SignOut").
// Nothing reads it back; tests may install a sink to capture lines.

#include <functional>
#include <string>
#include <string_view>

namespace loopway::engine
{
enum class LogLevel
{
    Info,
    Warning,
    Error,
};

class Log
{
  public:
    using Sink = std::function<void(LogLevel, std::string_view source, std::string_view message)>;

    static void Info(std::string_view source, std::string_view message)
    {
        Write(LogLevel::Info, source, message);
    }
    static void Warning(std::string_view source, std::string_view message)
    {
        Write(LogLevel::Warning, source, message);
    }
    static void Error(std::string_view source, std::string_view message)
    {
        Write(LogLevel::Error, source, message);
    }
    static void Write(LogLevel level, std::string_view source, std::string_view message);

    /// Replaces where lines go; an empty sink restores the default (stderr). Returns the previous sink.
    static Sink SetSink(Sink sink);
    /// Lines below this level are dropped (the headless runner keeps only warnings and errors).
    static void SetMinimumLevel(LogLevel level);
    /// False when lines of this level are dropped: a caller can skip formatting them.
    static bool IsEnabled(LogLevel level);
    static const char* LevelName(LogLevel level);
};
} // namespace loopway::engine

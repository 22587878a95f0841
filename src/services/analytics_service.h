#pragma once
// Where analytics events go. The game reaches delivery only through AnalyticsService::Instance();
// the null service (installed on first use) writes each event to the debug log. The file service
// keeps a local record instead: one JSON line per event, appended and flushed as it is sent.

#include "services/event_parameters.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopway
{
class AnalyticsService
{
  public:
    virtual ~AnalyticsService() = default;

    /// The current implementation (the null service until another is installed).
    static AnalyticsService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<AnalyticsService> service);

    /// Sends one event; the parameters arrive in insertion order.
    virtual void LogEvent(const std::string& eventName, const EventParameters& eventParameters) = 0;
};

/// Logs "<event> - { ... }" as an information line.
class NullAnalyticsService final : public AnalyticsService
{
  public:
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override;

  private:
    std::string mLine; // kept: formatting the next line reuses its storage
};

/// One event as the file service wrote it.
struct LoggedAnalyticsEvent
{
    std::string time; // local "YYYY-MM-DDTHH:MM:SS.mmm"
    std::string name;
    EventParameters parameters;
};

/// Appends each event to a file as one line of JSON,
/// {"time":"2026-12-23T07:25:18.120","name":"missionStarted","parameters":{...}},
/// with the parameters in insertion order. Each line goes out in one write and is flushed, so a
/// crash can cut off at most the line being written; the next Open starts on a fresh line, so a
/// cut-off line never swallows the events after it.
class FileAnalyticsService final : public AnalyticsService
{
  public:
    /// Opens `path` for appending (created when missing); null with one error naming the file when
    /// it cannot be opened.
    static std::unique_ptr<FileAnalyticsService> Open(const std::string& path);
    ~FileAnalyticsService() override;
    FileAnalyticsService(const FileAnalyticsService&) = delete;
    FileAnalyticsService& operator=(const FileAnalyticsService&) = delete;

    /// Writes and flushes one line; a failed write logs one error (the first only) and the
    /// service carries on with the next event.
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override;

    /// The line LogEvent writes for an event at `time`, without its newline.
    static std::string FormatLine(const std::string& time, const std::string& eventName,
                                  const EventParameters& eventParameters);
    /// The same line appended to `out`.
    static void AppendLine(std::string& out, std::string_view time, std::string_view eventName,
                           const EventParameters& eventParameters);
    /// Reads a file written by this service. A line that is not a whole event (the one a crash cut
    /// off) is skipped with one warning naming the file and the line; nullopt with one error when
    /// the file cannot be read.
    static std::optional<std::vector<LoggedAnalyticsEvent>> ReadLog(const std::string& path);

    const std::string& Path() const { return mPath; }
    /// True once any file service of this process failed to write an event (the run that asked for
    /// the log ends with an error: a record with holes passes for a whole one otherwise).
    static bool AnyWriteFailed() { return smAnyWriteFailed; }
    static void ClearWriteFailure() { smAnyWriteFailed = false; }

  private:
    FileAnalyticsService(std::string path, std::FILE* file) : mPath(std::move(path)), mFile(file) {}
    static inline bool smAnyWriteFailed = false;

    std::string mPath;
    std::FILE* mFile = nullptr;
    std::string mLine; // kept: the next line reuses its storage
    bool mHasReportedWriteFailure = false;
};
} // namespace loopway

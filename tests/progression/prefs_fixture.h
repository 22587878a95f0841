/*
 * SetUp() replaces the process-wide preference store and log sink and keeps the old ones;
 * TearDown() puts them back. A derived fixture calls this SetUp() before its own work and this
 * TearDown() after it, so its objects meet only the test's store and log. The helpers search mLog,
 * which a test may clear between two steps.
 */
#pragma once
// A fresh in-memory preference store and a captured log for each test; the previous store and sink
// come back afterwards.

#include "engine/core/log.h"
#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "game/stored.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
struct LogLine
{
    engine::LogLevel level;
    std::string source;
    std::string message;
};

class PrefsFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mPreviousStore = engine::Preferences::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
        mPreviousSink = engine::Log::SetSink(
            [this](engine::LogLevel level, std::string_view source, std::string_view message) {
                // The views are copied into strings, because the text behind them need not outlive
                // the call.
                mLog.push_back({level, std::string(source), std::string(message)});
            });
        Stored::ResetWarnings();
    }
    void TearDown() override
    {
        // The test's sink holds a pointer to this fixture, so it has to be replaced before the
        // fixture is destroyed.
        engine::Log::SetSink(std::move(mPreviousSink));
        engine::Preferences::SetStore(std::move(mPreviousStore));
    }

    int CountLines(engine::LogLevel level) const
    {
        int n = 0;
        for (const LogLine& line : mLog)
            n += line.level == level;
        return n;
    }
    bool LogContains(std::string_view text) const
    {
        for (const LogLine& line : mLog)
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<LogLine> mLog;

  private:
    std::unique_ptr<engine::PreferenceStore> mPreviousStore;
    engine::Log::Sink mPreviousSink;
};
} // namespace loopway::test

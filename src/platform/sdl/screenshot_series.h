#pragma once
// Numbered screenshots (screenshot-0001.png, screenshot-0002.png, …) in one folder. A name is
// claimed by creating the file exclusively, so an existing picture is never overwritten, not even
// one another process wrote a moment ago.

#include <filesystem>
#include <optional>

namespace loopway::platform
{
class ScreenshotSeries
{
  public:
    explicit ScreenshotSeries(std::filesystem::path directory) : mDirectory(std::move(directory)) {}

    /// Creates the next free file (empty) and returns its path; nullopt with one logged error when
    /// the folder cannot be written or every number is taken.
    std::optional<std::filesystem::path> Claim();
    const std::filesystem::path& Directory() const { return mDirectory; }

    static constexpr int MAX_NUMBER = 99999;

  private:
    std::filesystem::path mDirectory;
    int mNext = 1; // numbers below were seen taken
};
} // namespace loopway::platform

#pragma once
// Where the game reads its data and keeps the player's progress, from the command line.

#include "app/game_environment.h"
#include "app/options.h"

#include <filesystem>

namespace loopway::app
{
/// Points resources at --assets, the user data directory at --data-dir, and opens the durable
/// preference store there (not for a scripted run, see IsScripted). Call once, before anything reads
/// a level or a stored value.
void ApplyEnvironment(const Options& options);
/// A fresh data directory of its own for one scripted run (screenshots), with the preference store
/// opened in it; on destruction the store is closed, the directory removed and the user data
/// directory pointed back where it was. Scripted runs so never touch the player's progress.
class ThrowAwayData
{
  public:
    /// `previous` is the override to go back to (--data-dir, or empty for the XDG location).
    explicit ThrowAwayData(std::filesystem::path previous);
    ~ThrowAwayData();
    ThrowAwayData(const ThrowAwayData&) = delete;
    ThrowAwayData& operator=(const ThrowAwayData&) = delete;

    /// Empty when no directory could be made (logged); the store is then in memory.
    const std::filesystem::path& Directory() const { return mDirectory; }

  private:
    std::filesystem::path mPrevious;
    std::filesystem::path mDirectory;
};
} // namespace loopway::app

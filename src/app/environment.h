#pragma once
// Where the game reads its data and keeps the player's progress, from the command line.

#include "app/options.h"

#include <filesystem>

namespace loopway::app
{
/// Points resources at --assets, the user data directory at --data-dir, and opens the durable
/// preference store there (not for a scripted run, see IsScripted). Call once, before anything reads
/// a level or a stored value.
void ApplyEnvironment(const Options& options);
/// True for runs the screenshot director drives (--show, --screenshots): they open their store per
/// game, on throw-away data unless --data-dir is given.
bool IsScripted(const Options& options);

/// Makes the null services the game starts with before any screen listens to them. The null store
/// service announces itself ready as it is made; made lazily from inside the store popup's own
/// ready handler, it would re-enter its own construction.
void PrepareServices();

/// With --level N: the store is wrapped so the process starts on level N and never stores the
/// current or best level (see SessionLevelStore). Call after ApplyEnvironment; nothing without --level.
void ApplyLevelSession(const Options& options);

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

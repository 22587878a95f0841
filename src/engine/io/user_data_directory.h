#pragma once
// Where the game keeps what it writes (the preference store): $XDG_DATA_HOME/loopway, else
// ~/.local/share/loopway, unless --data-dir overrides it. Tests always point it at a temporary folder.

#include <filesystem>
#include <optional>

namespace loopway::engine
{
class UserDataDirectory
{
  public:
    /// The directory in use (override, else the XDG location); nullopt when neither $XDG_DATA_HOME
    /// nor $HOME gives one. Does not create it.
    static std::optional<std::filesystem::path> Path();
    /// Path(), created with its parents if missing; nullopt with one logged error when it cannot be.
    static std::optional<std::filesystem::path> Ensure();
    /// Overrides the location (--data-dir); an empty path goes back to the XDG location.
    static void SetOverride(std::filesystem::path directory);

  private:
    static inline std::filesystem::path smOverride;
};
} // namespace loopway::engine

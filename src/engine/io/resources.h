#pragma once
// Text resources packaged with the game, by plain name: LoadText("level_1") reads
// "<assets>/level_1.json". The assets folder is, in order: the one set with SetAssetsDirectory
// (--assets), an "assets" folder beside the executable (an installed build), the source tree's.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace loopway::engine
{
enum class ResourceStatus
{
    Ok,
    NotFound,    // no resource of that name
    InvalidName, // empty, or would reach outside the assets folder
    ReadFailed,  // it exists but could not be read
};

/// What a load found: the text when Status is Ok, otherwise a one-line Error naming the file.
struct TextResource
{
    ResourceStatus Status = ResourceStatus::NotFound;
    std::string Text;
    std::string Error;
};

class Resources
{
  public:
    /// The largest resource read (the level list, the biggest, is some 20 KiB); a larger file is
    /// refused as unreadable rather than read without bound.
    static constexpr std::size_t MAX_BYTES = std::size_t(4) << 20;

    /// The resource's text; nullopt when there is none. A refused name or a failed read is logged
    /// as an error; a missing resource is not, since each caller decides what that means.
    static std::optional<std::string> LoadText(std::string_view name);
    /// The same load with the outcome spelled out; logs nothing.
    static TextResource Load(std::string_view name);

    /// A plain resource name: not empty, no path separator, no "..", no NUL.
    static bool IsValidName(std::string_view name);
    /// The file a name maps to (not checked for existence); the name must be valid.
    static std::filesystem::path PathOf(std::string_view name);

    /// Overrides the assets folder (--assets); an empty path restores the default search.
    static void SetAssetsDirectory(std::filesystem::path directory);
    static std::filesystem::path AssetsDirectory();

  private:
    static inline std::filesystem::path smAssetsDirectory;
};
} // namespace loopway::engine

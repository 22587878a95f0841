/*
 * Decides where the game's written data goes and creates that folder on demand. Path picks the
 * first usable source on each call: the override, then XDG_DATA_HOME, then HOME. Ensure builds on
 * it, adding the creation and the logging. A later SetOverride changes what both return next.
 */
#include "engine/io/user_data_directory.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <system_error>

namespace loopway::engine
{
namespace
{
constexpr const char* LOG_SOURCE = "UserDataDirectory";
constexpr const char* APP_FOLDER = "loopway";
} // namespace

std::optional<std::filesystem::path> UserDataDirectory::Path()
{
    // Used as given, without APP_FOLDER appended.
    if (!smOverride.empty())
        return smOverride;
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / APP_FOLDER;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / APP_FOLDER;
    return std::nullopt;
}

std::optional<std::filesystem::path> UserDataDirectory::Ensure()
{
    auto directory = Path();
    if (!directory)
    {
        Log::Error(LOG_SOURCE,
                   "No user data directory: neither XDG_DATA_HOME nor HOME is set (use --data-dir)");
        return std::nullopt;
    }
    std::error_code ec;
    // An existing folder ends here, so repeated calls create and log nothing.
    if (std::filesystem::is_directory(*directory, ec))
        return directory;
    std::filesystem::create_directories(*directory, ec);
    // The second test refuses a path that is still not a directory even when creation reported no
    // error.
    if (ec || !std::filesystem::is_directory(*directory))
    {
        Log::Error(LOG_SOURCE, Format("Cannot create the user data directory '{0}': {1}", directory->string(),
                                      ec ? ec.message() : std::string("a file of that name is in the way")));
        return std::nullopt;
    }
    return directory;
}

void UserDataDirectory::SetOverride(std::filesystem::path directory)
{
    smOverride = std::move(directory);
}
} // namespace loopway::engine

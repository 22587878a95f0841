/*
 * Turns a plain resource name into the text of a JSON file in the assets folder. Load checks the
 * name, maps it with PathOf, tests for existence and reads through ReadBoundedFile, giving each
 * way to fail its own status. LoadText reduces that outcome to an optional. The folder is looked
 * up on each call from one static override, so SetAssetsDirectory affects later loads only.
 */
#include "engine/io/resources.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/bounded_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace loopway::engine
{
namespace
{
constexpr const char* LOG_SOURCE = "Resources";
constexpr const char* EXTENSION = ".json";

std::filesystem::path DefaultAssetsDirectory()
{
    // Computed once: the executable does not move while it runs.
    static const std::filesystem::path directory = []
    {
        std::error_code ec;
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
        {
            std::filesystem::path beside = executable.parent_path() / "assets";
            // With an error code this returns false on failure instead of throwing, so a missing
            // folder falls through to the source tree's.
            if (std::filesystem::is_directory(beside, ec))
                return beside;
        }
        return std::filesystem::path(LOOPWAY_SOURCE_ASSETS);
    }();
    return directory;
}
} // namespace

bool Resources::IsValidName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    // A NUL would end the path early where it is passed on as a C string, and so open a file other
    // than the one named.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::filesystem::path Resources::PathOf(std::string_view name)
{
    LOOPWAY_ASSERT(IsValidName(name),
                   "Resources::PathOf needs a plain resource name (check IsValidName first)");
    // The suffix is appended to the name, so "level.1" gives "level.1.json"; replacing the
    // extension would drop the ".1".
    return AssetsDirectory() / (std::string(name) + EXTENSION);
}

TextResource Resources::Load(std::string_view name)
{
    TextResource result;
    if (!IsValidName(name))
    {
        result.Status = ResourceStatus::InvalidName;
        result.Error =
            Format("Refused resource name '{0}': a name is a plain file name inside '{1}', without "
                   "path separators or '..'",
                   name, AssetsDirectory().string());
        return result;
    }
    std::filesystem::path file = PathOf(name);
    std::error_code ec;
    // Tested apart from the read so that a missing file becomes NotFound, which LoadText does not
    // log, rather than ReadFailed.
    if (!std::filesystem::exists(file, ec))
    {
        result.Status = ResourceStatus::NotFound;
        result.Error = Format("No resource '{0}' (looked for '{1}')", name, file.string());
        return result;
    }
    BoundedRead read = ReadBoundedFile(file, Resources::MAX_BYTES);
    if (!read.Ok())
    {
        result.Status = ResourceStatus::ReadFailed;
        result.Error = "Resource file " + read.Error;
        return result;
    }
    result.Status = ResourceStatus::Ok;
    result.Text = std::move(read.Text);
    return result;
}

std::optional<std::string> Resources::LoadText(std::string_view name)
{
    TextResource resource = Load(name);
    switch (resource.Status)
    {
    case ResourceStatus::Ok:
        // The move is needed: returning a member of a local would otherwise copy the string.
        return std::move(resource.Text);
    case ResourceStatus::NotFound:
        return std::nullopt;
    case ResourceStatus::InvalidName:
    case ResourceStatus::ReadFailed:
        Log::Error(LOG_SOURCE, resource.Error);
        return std::nullopt;
    }
    return std::nullopt;
}

void Resources::SetAssetsDirectory(std::filesystem::path directory)
{
    smAssetsDirectory = std::move(directory);
}

std::filesystem::path Resources::AssetsDirectory()
{
    return smAssetsDirectory.empty() ? DefaultAssetsDirectory() : smAssetsDirectory;
}
} // namespace loopway::engine

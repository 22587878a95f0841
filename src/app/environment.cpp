#include "app/environment.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/io/user_data_directory.h"
#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace loopway::app
{
void ApplyEnvironment(const Options& options)
{
    if (!options.AssetsDir.empty())
        engine::Resources::SetAssetsDirectory(options.AssetsDir);
    if (!options.DataDir.empty())
        engine::UserDataDirectory::SetOverride(options.DataDir);
    // A scripted run opens its own store for every game it builds, most often throw-away.
    if (!IsScripted(options))
        engine::Preferences::SetStore(platform::SqlitePreferenceStore::OpenInUserData());
}

ThrowAwayData::ThrowAwayData(std::filesystem::path previous) : mPrevious(std::move(previous))
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "loopway-shot-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data()))
        mDirectory = pattern;
    if (mDirectory.empty())
    {
        engine::Log::Error("ThrowAwayData",
                           engine::Format("cannot make a directory like '{0}': {1}; the run keeps "
                                          "its progress in memory",
                                          pattern, std::strerror(errno)));
        engine::Preferences::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
        return;
    }
    engine::UserDataDirectory::SetOverride(mDirectory);
    engine::Preferences::SetStore(platform::SqlitePreferenceStore::OpenInUserData());
}

ThrowAwayData::~ThrowAwayData()
{
    // The store's file goes with the directory: close it first.
    engine::Preferences::SetStore(nullptr);
    engine::UserDataDirectory::SetOverride(mPrevious);
    if (mDirectory.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(mDirectory, ec);
    if (ec)
        engine::Log::Warning("ThrowAwayData", engine::Format("could not remove '{0}': {1}",
                                                             mDirectory.string(), ec.message()));
}
} // namespace loopway::app

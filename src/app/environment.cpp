#include "app/environment.h"

#include "engine/io/resources.h"
#include "engine/io/user_data_directory.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/sqlite_preference_store.h"

namespace loopway::app
{
void ApplyEnvironment(const Options& options)
{
    if (!options.AssetsDir.empty())
        engine::Resources::SetAssetsDirectory(options.AssetsDir);
    if (!options.DataDir.empty())
        engine::UserDataDirectory::SetOverride(options.DataDir);
    engine::Preferences::SetStore(engine::SqlitePreferenceStore::OpenInUserData());
}
} // namespace loopway::app

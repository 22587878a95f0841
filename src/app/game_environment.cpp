#include "app/game_environment.h"

#include "app/session_level_store.h"

#include "engine/prefs/preferences.h"
#include "render/level_shader.h"
#include "services/iap_service.h"

#include <memory>

namespace loopway::app
{
bool IsScripted(const Options& options)
{
    return !options.ShowScreen.empty() || !options.ScreenshotsDir.empty();
}

void PrepareServices()
{
    IapService::Instance();
}

void ApplyLevelSession(const Options& options)
{
    if (!options.Level)
        return;
    auto stored = engine::Preferences::SetStore(nullptr);
    engine::Preferences::SetStore(std::make_unique<SessionLevelStore>(std::move(stored), *options.Level - 1));
}

std::vector<engine::ShaderSource> GameShaders()
{
    // The level view and the lesson's panel each build the level's program.
    return {LevelShader::Source(), LevelShader::Source()};
}
} // namespace loopway::app

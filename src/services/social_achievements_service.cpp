#include "services/social_achievements_service.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "services/reachability.h"

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "SocialAchievementsService";

std::unique_ptr<SocialAchievementsService>& Slot()
{
    static std::unique_ptr<SocialAchievementsService> service =
        std::make_unique<NullSocialAchievementsService>();
    return service;
}
} // namespace

SocialAchievementsService& SocialAchievementsService::Instance()
{
    return *Slot();
}

void SocialAchievementsService::SetServiceImplementation(std::unique_ptr<SocialAchievementsService> service)
{
    LOOPWAY_ASSERT(service != nullptr,
                   "SocialAchievementsService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
}

SocialAchievementsService::NoInternetHandler& SocialAchievementsService::Handler()
{
    static NoInternetHandler handler;
    return handler;
}

void SocialAchievementsService::SetNoInternetHandler(NoInternetHandler handler)
{
    Handler() = std::move(handler);
}

void SocialAchievementsService::ShowAchievements()
{
    if (Reachability::IsInternetReachable())
    {
        ShowAchievementsImpl();
        return;
    }
    if (const NoInternetHandler& handler = Handler())
        handler();
    else
        engine::Log::Warning(LOG_SOURCE, "ShowAchievements: no internet, and no no-internet popup is wired");
}

void NullSocialAchievementsService::UnlockAchievement(const std::string& achievementKey, float progress,
                                                      const std::string& prefKey)
{
    engine::Preferences::SetFloat(prefKey, progress);
    engine::Preferences::Save();
    engine::Log::Info(LOG_SOURCE, engine::Format("Unlocked and saved achievement:: '{0}' with key:: '{1}'",
                                                 prefKey, achievementKey));
}

void NullSocialAchievementsService::ShowAchievementsImpl()
{
    engine::Log::Info(LOG_SOURCE, "Show Achievements");
}
} // namespace loopway

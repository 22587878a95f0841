#include "app/sdk_setup.h"

#include "app/screenshot_director.h"

#include "engine/core/log.h"
#include "engine/io/user_data_directory.h"
#include "platform/sdl/network_reachability.h"
#include "progression/social_achievements_controller.h"
#include "services/analytics_service.h"
#include "services/gpgs_login_service.h"
#include "services/iap_service.h"
#include "services/interstitial_service.h"
#include "services/reachability.h"
#include "services/rv_service.h"
#include "services/sandbox_sdk/sandbox_sdk.h"
#include "services/sandbox_sdk/vela_event_system.h"
#include "services/social_achievements_service.h"

#include <memory>

namespace loopway::app
{
namespace
{
constexpr const char* LOG_SOURCE = "SandboxSdk";
// Headless, the sandbox's screens answer themselves after this long.
constexpr float HEADLESS_AUTO_ANSWER_SECONDS = 0.5f;
} // namespace

const char* SdkChoice(const Options& options, bool headless, const ShotScreen* shot)
{
    if (!options.Sdk.empty())
        return options.Sdk == "sandbox" ? "sandbox" : "none";
    if (shot)
        return shot->NeedsSdk ? "sandbox" : "none";
    return headless ? "none" : "sandbox";
}

void InstallSdk(const Options& options, engine::World& world, bool headless, const ShotScreen* shot)
{
    VelaMgr::Uninstall();
    // The window asks the machine; headless runs and pictures stay deterministic: online unless
    // forced offline.
    std::function<bool()> platformTest;
    if (!headless && !shot)
        platformTest = [] { return platform::IsNetworkInterfaceUp(); };
    Reachability::SetSource(SandboxSdk::ReachabilityWithSwitch(platformTest));
    if (std::string_view(SdkChoice(options, headless, shot)) != "sandbox")
        return;

    SandboxSdkOptions sdk;
    if (headless && !shot)
        sdk.Scenario.autoAnswerSeconds = HEADLESS_AUTO_ANSWER_SECONDS;
    if (!options.SdkScenario.empty())
    {
        std::string error;
        std::optional<SandboxScenario> scenario = SandboxScenario::Load(options.SdkScenario, error);
        if (!scenario)
        {
            engine::Log::Error(LOG_SOURCE, error + "; the game runs without the SDK (null services)");
            return;
        }
        // The scenario's autoAnswer wins; without the key the run's default stays.
        const std::optional<float> runDefault = sdk.Scenario.autoAnswerSeconds;
        sdk.Scenario = std::move(*scenario);
        if (!sdk.Scenario.autoAnswerGiven)
            sdk.Scenario.autoAnswerSeconds = runDefault;
        sdk.ScenarioPath = options.SdkScenario;
    }
    // A picture of the sandbox's own screen: no interstitial gets in the way of the steps to it.
    if (shot && options.SdkScenario.empty())
        sdk.Scenario.interstitial.Set({AdOutcome::NoFill});
    if (std::optional<std::filesystem::path> data = engine::UserDataDirectory::Ensure())
        sdk.StorePath = (*data / SandboxStore::FILE_NAME).string();
    sdk.World = &world;
    sdk.PlatformReachability = platformTest;
    if (!options.AnalyticsLog.empty())
    {
        std::shared_ptr<FileAnalyticsService> file = FileAnalyticsService::Open(options.AnalyticsLog);
        if (file)
            sdk.AnalyticsSink = [file](const std::string& name, const EventParameters& parameters)
            { file->LogEvent(name, parameters); };
    }
    SocialAchievementsController names;
    for (std::size_t i = 0; i < SocialAchievementsController::ACHIEVEMENT_COUNT; ++i)
        sdk.AchievementNames.emplace_back(
            names.achievementKeys[i],
            "Reach level " + std::to_string(SocialAchievementsController::achievementLevelRequired[i]));
    VelaMgr::Install(std::make_unique<SandboxSdk>(std::move(sdk)));
}

void UninstallSdk()
{
    const bool wasSetUp = VelaMgr::IsSetUp();
    VelaMgr::Uninstall();
    if (!wasSetUp)
        return;
    // The SDK-backed services would call into an SDK that is gone: the null ones take over again.
    RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
    InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
    AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
    IapService::SetServiceImplementation(std::make_unique<NullIapService>());
    GpgsLoginService::SetServiceImplementation(std::make_unique<NullGpgsLoginService>());
    SocialAchievementsService::SetServiceImplementation(std::make_unique<NullSocialAchievementsService>());
}
} // namespace loopway::app

#pragma once
// The whole game (AppInit) on the sandbox SDK, headless: a scenario given as JSON text, the sandbox's
// store in a scratch folder of its own, its screens answering themselves after half a second unless
// the scenario says otherwise. Analytics events delivered by the SDK are recorded.

#include "flow/app_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/gpgs_login_service.h"
#include "services/iap_service.h"
#include "services/reachability.h"
#include "services/sandbox_sdk/sandbox_overlay.h"
#include "services/sandbox_sdk/sandbox_sdk.h"
#include "services/social_achievements_service.h"
#include "ui/button_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace loopway::test
{
class SandboxFixture : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = std::filesystem::temp_directory_path() /
               (std::string("loopway-sandbox-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        Reachability::SetSource(SandboxSdk::ReachabilityWithSwitch({}));
        mGrantHandle = IapService::OnPurchaseComplete.Add([this](IapItem item) { mGrants.push_back(item); });
    }
    void TearDown() override
    {
        Stop();
        ResetSdk();
        Reachability::SetSource({});
        AppFixture::TearDown();
        std::filesystem::remove_all(mDir);
    }
    /// The SDK goes and the null services come back, as the app does after a game.
    static void ResetSdk()
    {
        const bool wasSetUp = VelaMgr::IsSetUp();
        VelaMgr::Uninstall();
        if (!wasSetUp)
            return;
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
        AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        GpgsLoginService::SetServiceImplementation(std::make_unique<NullGpgsLoginService>());
        SocialAchievementsService::SetServiceImplementation(
            std::make_unique<NullSocialAchievementsService>());
    }

    std::string StorePath() const { return (mDir / SandboxStore::FILE_NAME).string(); }
    std::string ScenarioPath() const { return (mDir / "scenario.json").string(); }
    void WriteFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(mDir / name, std::ios::binary) << text;
    }
    std::string ReadStore() const
    {
        std::ifstream in(StorePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// Installs the sandbox with `scenario` and starts the game; a few frames deliver its ready events.
    void StartSandbox(const std::string& scenario = "{}")
    {
        std::string error;
        std::optional<SandboxScenario> parsed = SandboxScenario::Parse(scenario, ScenarioPath(), error);
        ASSERT_TRUE(parsed) << error;
        if (!parsed->autoAnswerGiven)
            parsed->autoAnswerSeconds = 0.5f;
        SandboxSdkOptions options;
        options.Scenario = std::move(*parsed);
        options.ScenarioPath = ScenarioPath();
        options.StorePath = StorePath();
        options.World = mWorld.get();
        options.AnalyticsSink = [this](const std::string& name, const EventParameters& parameters) {
            mEvents.push_back({name, parameters});
        };
        VelaMgr::Install(std::make_unique<SandboxSdk>(std::move(options)));
        Start();
        Frames(3);
    }
    /// A second launch: the game and the SDK go, the same stores stay.
    void RestartSandbox(const std::string& scenario = "{}")
    {
        Stop();
        ResetSdk();
        GameStateManager::ClearStateStack();
        ResetConfigs();
        SkinState::Reset();
        StartSandbox(scenario);
    }

    SandboxSdk& Sdk() { return *VelaMgr::Installed(); }
    SandboxSdk::Screen Shown() { return Sdk().ShownScreen(); }
    /// Runs game time until the sandbox shows nothing (its screens answer themselves).
    bool UntilSandboxIdle(float seconds = 20)
    {
        return RunUntil([this] { return Shown() == SandboxSdk::Screen::None; }, seconds);
    }
    void TapSandboxButton(const engine::Button& button)
    {
        Tap(ScreenCentre(*Sdk().Overlay()->Canvas, button.Owner()));
    }
    /// The banner background strip's height (canvas units).
    float BackgroundControllerHeight()
    {
        return mApp->BannerBackground()->GetComponent<engine::RectTransform>()->SizeDelta().y;
    }
    int GrantsOf(IapItem item) const { return int(std::count(mGrants.begin(), mGrants.end(), item)); }
    int CountCalls(std::string_view operation)
    {
        const auto& calls = Sdk().SentCalls();
        return int(std::count(calls.begin(), calls.end(), std::string(operation)));
    }
    const EventParameters* LastEvent(std::string_view name) const
    {
        for (auto it = mEvents.rbegin(); it != mEvents.rend(); ++it)
            if (it->first == name)
                return &it->second;
        return nullptr;
    }

    std::filesystem::path mDir;
    std::vector<IapItem> mGrants;
    std::vector<std::pair<std::string, EventParameters>> mEvents;
    engine::EventConnection mGrantHandle;
};
} // namespace loopway::test

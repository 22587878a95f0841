// Social services, consent, the SDK's own start-of-session ad and music pause on the sandbox SDK,
// through the real adapters and start-up's handlers.

#include "sandbox_fixture.h"

#include "audio/audio_player.h"
#include "engine/prefs/preferences.h"
#include "flow/game_run_controller.h"
#include "progression/social_achievements_controller.h"
#include "services/gpgs_login_service.h"
#include "ui/menu_popup.h"

namespace loopway::test
{
namespace
{
class SandboxSocialTest : public SandboxFixture
{
};
} // namespace

TEST_F(SandboxSocialTest, ConsentDecidesTheMenusPrivacyModeAndTheSettingsDialogKeepsTheChoice)
{
    for (const bool settings : {false, true})
    {
        SCOPED_TRACE(settings);
        RestartSandbox(std::string(R"({"privacySettings": )") + (settings ? "true" : "false") + "}");
        const MenuPopup& menu = *mApp->Menu().Menu;
        EXPECT_EQ(menu.mPrivacySettingsButton->ActiveSelf(), settings);
        EXPECT_EQ(menu.mPrivacyPolicyButton->ActiveSelf(), !settings);
        EXPECT_EQ(menu.mTermsOfUseButton->ActiveSelf(), !settings);
    }
    mApp->Menu().Menu->OnPrivacySettingsClicked.Raise();
    EXPECT_EQ(Shown(), SandboxSdk::Screen::PrivacySettings);
    ASSERT_TRUE(UntilSandboxIdle());
    EXPECT_EQ(Sdk().Store().Consent(), "accepted");
    EXPECT_NE(ReadStore().find("\"consent\": \"accepted\""), std::string::npos);
}

TEST_F(SandboxSocialTest, SignInSucceedsOrFailsAsTheScenarioSaysAndOnlySuccessIsAnnounced)
{
    int loggedIn = 0, loggedOut = 0;
    engine::EventConnection in = GpgsLoginService::OnLoggedIn.Add([&] { ++loggedIn; });
    engine::EventConnection out = GpgsLoginService::OnLoggedOut.Add([&] { ++loggedOut; });
    for (const char* outcome : {"failure", "success"})
    {
        SCOPED_TRACE(outcome);
        loggedIn = 0;
        RestartSandbox(std::string(R"({"signInAtStart": false, "login": ")") + outcome + "\"}");
        EXPECT_FALSE(GpgsLoginService::Instance().IsLoggedIn());
        GpgsLoginService::Instance().Login();
        Frames(2);
        EXPECT_EQ(Shown(), SandboxSdk::Screen::SignIn);
        ASSERT_TRUE(UntilSandboxIdle());
        Frames(3);
        const bool success = std::string_view(outcome) == "success";
        EXPECT_EQ(GpgsLoginService::Instance().IsLoggedIn(), success);
        EXPECT_EQ(loggedIn, success ? 1 : 0);
    }
    GpgsLoginService::Instance().Logout();
    EXPECT_FALSE(GpgsLoginService::Instance().IsLoggedIn());
    EXPECT_EQ(loggedOut, 1);
}

TEST_F(SandboxSocialTest, AnAchievementIsKeptLocallyOnlyWhenTheSdkRecordedIt)
{
    const std::string& key = SocialAchievementsController::achievementPrefKeys[0];
    for (const bool signedIn : {false, true})
    {
        SCOPED_TRACE(signedIn);
        engine::Preferences::DeleteKey(key);
        RestartSandbox(std::string(R"({"signInAtStart": )") + (signedIn ? "true" : "false") + "}");
        Frames(60); // the silent sign-in
        SocialAchievementsService::Instance().UnlockAchievement("achievement_base_run", 100, key);
        EXPECT_EQ(engine::Preferences::HasKey(key), signedIn);
        EXPECT_EQ(Sdk().Store().Achievements().contains("achievement_base_run"), signedIn);
    }
    SocialAchievementsService::Instance().ShowAchievements();
    EXPECT_EQ(Shown(), SandboxSdk::Screen::Achievements);
    EXPECT_NE(Sdk().Overlay()->DialogBody->GetText().find("achievement_base_run  100%"), std::string::npos)
        << Sdk().Overlay()->DialogBody->GetText();
}

TEST_F(SandboxSocialTest, AWonRegularLevelPostsItsNumberToTheLeaderboardTheButtonPanelShows)
{
    StartSandbox(R"({"interstitial": "noFill"})"); // no "postLevel" ad over the success screen
    Frames(60);
    Play();
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }, 60));
    EXPECT_EQ(Sdk().Store().Scores().at(AppSettings{}.LeaderboardId), 1);
    ButtonPanel::OnSocialClicked.Raise();
    EXPECT_EQ(Shown(), SandboxSdk::Screen::Leaderboard);
    EXPECT_NE(Sdk().Overlay()->DialogBody->GetText().find("You (Sandbox Player)  -  level 1"),
              std::string::npos)
        << Sdk().Overlay()->DialogBody->GetText();
    PressBack();
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None) << "the SDK's back button closes its own screen first";
    EXPECT_EQ(Top(), GameState::LevelSuccessful);
}

TEST_F(SandboxSocialTest, TheSdksSessionStartAdPausesTheGameMutesTheMusicAndItsCloseShowsTheBanner)
{
    StartSandbox(R"({"sessionStartAd": true, "autoAnswer": false, "adSeconds": 1, "bannerHeight": 90})");
    ASSERT_EQ(Shown(), SandboxSdk::Screen::Ad);
    EXPECT_TRUE(mApp->Controller().IsPaused());
    EXPECT_TRUE(mApp->Audio().IsMute());
    Frames(130);
    TapSandboxButton(*Sdk().Overlay()->AdCloseButton);
    Frames(3);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
    EXPECT_FALSE(mApp->Controller().IsPaused());
    EXPECT_FALSE(mApp->Audio().IsMute());
    EXPECT_EQ(Sdk().BannerHeight(), 90);
    EXPECT_EQ(BackgroundControllerHeight(), 110);
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(SandboxSocialTest, BackInTheForegroundTheSdkResumesAndStartUpTellsItTheAppIsReadyAgain)
{
    StartSandbox();
    mLog.clear();
    mWorld->SetPaused(true);
    mWorld->SetPaused(false);
    Frames(3);
    EXPECT_EQ(CountCalls("onResumeEvent"), 1);
    EXPECT_TRUE(LogContains("SandboxSdk::AppIsReady - again (resume)"));
    EXPECT_EQ(CountCalls("onVelaReady"), 1) << "ready is announced once per process";
}
} // namespace loopway::test

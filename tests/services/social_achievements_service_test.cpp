#include "services/social_achievements_service.h"

#include "engine/prefs/preferences.h"
#include "progression/prefs_fixture.h"
#include "services/gpgs_login_service.h"
#include "services/reachability.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
class SocialAchievementsServiceTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        SocialAchievementsService::SetServiceImplementation(
            std::make_unique<NullSocialAchievementsService>());
    }
    void TearDown() override
    {
        Reachability::SetSource({});
        SocialAchievementsService::SetNoInternetHandler({});
        PrefsFixture::TearDown();
    }
};
} // namespace

TEST_F(SocialAchievementsServiceTest, NullUnlockStoresProgressUnderThePrefKey)
{
    SocialAchievementsService::Instance().UnlockAchievement("CgkIabc", 50.0f, "baseRunAchievement");
    EXPECT_EQ(Preferences::GetFloat("baseRunAchievement", -1.0f), 50.0f);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].message, "Unlocked and saved achievement:: 'baseRunAchievement' with key:: 'CgkIabc'");
}

TEST_F(SocialAchievementsServiceTest, ShowingNeedsTheInternetElseOpensTheNoInternetPopup)
{
    int popups = 0;
    SocialAchievementsService::SetNoInternetHandler([&] { ++popups; });
    SocialAchievementsService::Instance().ShowAchievements();
    EXPECT_EQ(popups, 0);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].message, "Show Achievements");

    mLog.clear();
    Reachability::SetSource([] { return false; });
    SocialAchievementsService::Instance().ShowAchievements();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(SocialAchievementsServiceTest, NullLoginFollowsLoginAndLogout)
{
    GpgsLoginService::SetServiceImplementation(std::make_unique<NullGpgsLoginService>());
    std::vector<std::string> events;
    auto in = GpgsLoginService::OnLoggedIn.Add([&] { events.push_back("in"); });
    auto out = GpgsLoginService::OnLoggedOut.Add([&] { events.push_back("out"); });
    GpgsLoginService& login = GpgsLoginService::Instance();
    EXPECT_FALSE(login.IsLoggedIn());
    login.Login();
    EXPECT_TRUE(login.IsLoggedIn());
    login.Logout();
    EXPECT_FALSE(login.IsLoggedIn());
    in.Disconnect();
    out.Disconnect();
    EXPECT_EQ(events, (std::vector<std::string>{"in", "out"}));
}

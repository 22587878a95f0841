#include "progression/profile_state.h"

#include "engine/prefs/preferences.h"
#include "progression/prefs_fixture.h"
#include "progression/stored.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
// Records the order of both events and the values the store holds when each is raised.
class ProfileStateTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        mCurrentHandle = ProfileState::OnCurrentLevelChanged.Add(
            [this] { mEvents.push_back("current=" + std::to_string(ProfileState::CurrentLevel())); });
        mBestHandle = ProfileState::OnBestLevelChanged.Add(
            [this] { mEvents.push_back("best=" + std::to_string(ProfileState::BestLevel())); });
    }
    void TearDown() override
    {
        ProfileState::OnCurrentLevelChanged.Remove(mCurrentHandle);
        ProfileState::OnBestLevelChanged.Remove(mBestHandle);
        PrefsFixture::TearDown();
    }

    std::vector<std::string> mEvents;
    engine::EventHandle mCurrentHandle, mBestHandle;
};
} // namespace

TEST_F(ProfileStateTest, FreshInstallationStartsAtLevelZero)
{
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
    EXPECT_EQ(ProfileState::BestLevel(), 0);
}

TEST_F(ProfileStateTest, WritingTheSameCurrentLevelDoesNothing)
{
    ProfileState::SetCurrentLevel(0);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FALSE(Preferences::HasKey(ProfileState::CURRENT_LEVEL_KEY));
    EXPECT_FALSE(Preferences::HasKey(ProfileState::BEST_LEVEL_KEY));
}

TEST_F(ProfileStateTest, RaisingCurrentLevelPastBestRaisesBothInOrder)
{
    ProfileState::SetBestLevel(4);
    mEvents.clear();

    ProfileState::SetCurrentLevel(7);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"current=7", "best=7"}));
    EXPECT_EQ(ProfileState::BestLevel(), 7);

    mEvents.clear();
    ProfileState::SetCurrentLevel(2);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"current=2"}));
    EXPECT_EQ(ProfileState::BestLevel(), 7);
    EXPECT_EQ(Preferences::GetInt(ProfileState::CURRENT_LEVEL_KEY), 2);
}

TEST_F(ProfileStateTest, BestLevelIsStoredAndAnnouncedEvenWhenLower)
{
    ProfileState::SetBestLevel(9);
    ProfileState::SetBestLevel(3);
    ProfileState::SetBestLevel(3);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"best=9", "best=3", "best=3"}));
    EXPECT_EQ(ProfileState::BestLevel(), 3);
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
}

TEST_F(ProfileStateTest, AStoredLevelOutOfRangeReadsAsTheNearestEndWithOneWarning)
{
    const std::pair<int, int> cases[] = {
        {-2147483647, 0}, {-1, 0}, {2147483647, ProfileState::MAX_LEVEL_INDEX}, {ProfileState::MAX_LEVEL_INDEX, ProfileState::MAX_LEVEL_INDEX}};
    for (auto [stored, read] : cases)
    {
        SCOPED_TRACE(stored);
        Stored::ResetWarnings();
        mLog.clear();
        Preferences::SetInt(ProfileState::CURRENT_LEVEL_KEY, stored);
        Preferences::SetInt(ProfileState::BEST_LEVEL_KEY, stored);
        EXPECT_EQ(ProfileState::CurrentLevel(), read);
        EXPECT_EQ(ProfileState::BestLevel(), read);
        EXPECT_EQ(ProfileState::CurrentLevel() + 1, read + 1) << "one more never overflows";
        EXPECT_EQ(CountLines(engine::LogLevel::Warning), stored == read ? 0 : 2) << "one per key";
        EXPECT_EQ(Preferences::GetInt(ProfileState::CURRENT_LEVEL_KEY, 0), stored) << "the stored value is kept";
    }
}

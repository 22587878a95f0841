/*
 * Checks the two stored levels of ProfileState, current and best, and the events their setters
 * raise. The fixture listens to both events and notes each one with the level it reads back at
 * that moment. One list therefore shows the order of the events and that the new value could
 * already be read when the event was raised.
 */
#include "progression/profile_state.h"

#include "engine/prefs/preferences.h"
#include "game/stored.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <limits>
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
        // The events are static and the lambdas hold this fixture, so both are removed before it
        // goes.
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
    // A missing key already reads as 0, so this is no change: no event is raised and neither key
    // is created.
    ProfileState::SetCurrentLevel(0);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FALSE(Preferences::HasKey(ProfileState::CURRENT_LEVEL_KEY));
    EXPECT_FALSE(Preferences::HasKey(ProfileState::BEST_LEVEL_KEY));
}

TEST_F(ProfileStateTest, RaisingCurrentLevelPastBestRaisesBothInOrder)
{
    ProfileState::SetBestLevel(4);
    mEvents.clear();

    // 7 is above the best level of 4, so the best level follows, and its event comes second. The
    // later step down to 2 leaves the best at 7.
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
    // SetBestLevel() does not compare: a lower or equal value is stored and announced as well.
    // Keeping the highest value is up to the caller, and the current level is not touched.
    ProfileState::SetBestLevel(9);
    ProfileState::SetBestLevel(3);
    ProfileState::SetBestLevel(3);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"best=9", "best=3", "best=3"}));
    EXPECT_EQ(ProfileState::BestLevel(), 3);
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
}

TEST_F(ProfileStateTest, DamagedStoredLevelsReadAsTheFirstLevelWithOneWarningAndStayStored)
{
    struct Case
    {
        std::string_view key;
        engine::PreferenceValue stored;
    };
    const Case cases[] = {
        {ProfileState::CURRENT_LEVEL_KEY, -2147483647}, // was reported as level -2147483646
        {ProfileState::CURRENT_LEVEL_KEY, std::numeric_limits<int>::max()}, // "level + 1" overflowed
        {ProfileState::CURRENT_LEVEL_KEY, std::string("3")},
        {ProfileState::BEST_LEVEL_KEY, -1},
        {ProfileState::BEST_LEVEL_KEY, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key));
        Preferences::DeleteAll();
        Stored::ResetWarnings();
        mLog.clear();
        // Goes past the typed setters, so that a text or a float can stand under a key that should
        // hold an int.
        Preferences::Store().Set(c.key, c.stored);
        EXPECT_EQ(c.key == ProfileState::CURRENT_LEVEL_KEY ? ProfileState::CurrentLevel()
                                                           : ProfileState::BestLevel(),
                  0);
        (void)ProfileState::CurrentLevel();
        (void)ProfileState::BestLevel();
        // The damaged key has been read twice by now and the other key once. One warning means
        // that the repeated read is silent and that the missing key reports nothing.
        EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1);
        EXPECT_EQ(*Preferences::Store().Get(c.key), c.stored) << "left as it was until the game writes it";
    }
    // The highest level a store can sensibly hold still reads as itself.
    Preferences::SetInt(ProfileState::CURRENT_LEVEL_KEY, ProfileState::MAX_STORED_LEVEL);
    // The limit itself is still accepted. It lies below the largest int, which the table above
    // shows to be refused, so adding one to a level read from the store does not overflow.
    EXPECT_EQ(ProfileState::CurrentLevel(), ProfileState::MAX_STORED_LEVEL);
}

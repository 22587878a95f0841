/*
 * Checks the settings switches against the integers kept in preferences and against the change
 * event. Values are written through one side and read through the other, which pins down the
 * stored form as well as the getters.
 */
#include "game/settings.h"

#include "engine/prefs/preferences.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
class SettingsTest : public test::PrefsFixture
{
};

// One row per switch, holding plain function pointers so that the same loop can exercise them all.
struct Switch
{
    std::string_view key;
    bool (*get)();
    void (*set)(bool);
};
const Switch SWITCHES[] = {
    {Settings::SOUND_KEY, Settings::IsSoundEnabled, Settings::SetSoundEnabled},
    {Settings::MUSIC_KEY, Settings::IsMusicEnabled, Settings::SetMusicEnabled},
    {Settings::VIBRATION_KEY, Settings::IsVibrationEnabled, Settings::SetVibrationEnabled},
};
} // namespace

TEST_F(SettingsTest, SwitchesStartOnStoreOneOrZeroAndReadAnyNonZeroAsOn)
{
    for (const Switch& s : SWITCHES)
    {
        EXPECT_TRUE(s.get()) << s.key;
        s.set(false);
        EXPECT_FALSE(s.get()) << s.key;
        // The default of 5 would come back if nothing were stored, so 0 proves that "off" is
        // written rather than the key being absent.
        EXPECT_EQ(Preferences::GetInt(s.key, 5), 0) << s.key;
        s.set(true);
        EXPECT_EQ(Preferences::GetInt(s.key), 1) << s.key;
        // Bypasses the setter to plant a value that the setter would not write.
        Preferences::SetInt(s.key, 42);
        EXPECT_TRUE(s.get()) << s.key;
    }
}

TEST_F(SettingsTest, ReducedMotionStartsOffAndIsStoredWithTheOtherSwitches)
{
    EXPECT_FALSE(Settings::IsReducedMotionEnabled());
    int raised = 0;
    const auto handle = Settings::OnSettingsChanged.Add([&] { ++raised; });
    Settings::SetReducedMotionEnabled(true);
    // The event outlives this test and the handler refers to a local, so it has to be removed
    // before the function ends.
    Settings::OnSettingsChanged.Remove(handle);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Settings::IsReducedMotionEnabled());
    EXPECT_EQ(Preferences::GetInt(Settings::REDUCED_MOTION_KEY), 1);
    EXPECT_EQ(Settings::REDUCED_MOTION_KEY, "reducedMotion");
    Settings::SetReducedMotionEnabled(false);
    EXPECT_EQ(Preferences::GetInt(Settings::REDUCED_MOTION_KEY, 5), 0);
}

TEST_F(SettingsTest, EveryWriteNotifiesEvenWithoutAChange)
{
    int raised = 0;
    const auto handle = Settings::OnSettingsChanged.Add([&] { ++raised; });
    Settings::SetSoundEnabled(false);
    Settings::SetSoundEnabled(false);
    Settings::SetMusicEnabled(true);
    Settings::SetVibrationEnabled(false);
    Settings::OnSettingsChanged.Remove(handle);
    // Two of the four writes change nothing: the second sound write, and music, which is on by
    // default.
    EXPECT_EQ(raised, 4);
    Settings::SetSoundEnabled(true); // no subscriber: nothing to call, nothing breaks
    EXPECT_EQ(raised, 4);
}

/*
 * Checks how MissionConfig picks one option out of an A/B set and keeps that pick in Preferences.
 * Each test starts with an empty store and two options: "on", which is enabled and the default,
 * and "off". Restart() drops the config but not the store, so a choice that is still in force
 * afterwards was read back from the stored values.
 */
#include "progression/mission_config.h"

#include "engine/prefs/preferences.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::LogLevel;
using loopway::engine::Preferences;

namespace
{
class MissionConfigTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        Restart();
    }
    void TearDown() override
    {
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
    // A new process: the config is created again and the options attached at start-up.
    static MissionConfig& Restart()
    {
        // Only the config goes; the preference store stays. Callers go on with the returned
        // reference, not with one taken before the reset.
        MissionConfig::ResetInstance();
        MissionOptions options;
        options.defaultOption = "on";
        MissionOption on, off;
        on.optionId = "on";
        on.isEnabled = true;
        off.optionId = "off";
        options.options = {on, off};
        MissionConfig::Instance().SetAbOptions(options);
        return MissionConfig::Instance();
    }
};
} // namespace

TEST_F(MissionConfigTest, FirstAssignmentHoldsAcrossRestarts)
{
    MissionConfig& config = MissionConfig::Instance();
    config.UseOptionId("off", "groupOff");
    EXPECT_FALSE(config.IsEnabled());
    EXPECT_TRUE(LogContains("Tarvo setting option off"));

    // The first assignment wins. A second one is refused with an error, and neither the option nor
    // the variant name changes.
    mLog.clear();
    config.UseOptionId("on", "groupOn");
    EXPECT_FALSE(config.IsEnabled());
    EXPECT_EQ(config.GetVariantName(), "groupOff");
    ASSERT_EQ(CountLines(LogLevel::Error), 1);
    EXPECT_EQ(mLog.back().message, "Tarvo option already set");

    mLog.clear();
    MissionConfig& restarted = Restart();
    restarted.UseDefaultOption("default");
    EXPECT_FALSE(restarted.IsEnabled());
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::MISSION_GROUP), "off");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::MISSION_VARIANT), "groupOff");
    EXPECT_EQ(CountLines(LogLevel::Error), 1);
}

TEST_F(MissionConfigTest, DefaultAssignmentLogsOnceAndStores)
{
    MissionConfig& config = MissionConfig::Instance();
    EXPECT_TRUE(config.IsEnabled()); // nothing chosen yet: the default
    config.UseDefaultOption("default");
    // Counts lines of all levels, so an extra warning or error fails here too.
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].message, "Tarvo setting default");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::MISSION_GROUP), "on");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::MISSION_VARIANT), "default");
}

TEST_F(MissionConfigTest, AStoredEmptyIdStillCountsAsAssigned)
{
    // What counts is that the key exists, not that its text is filled. The empty id matches
    // neither option, so the enabled default applies although "off" is asked for below.
    Preferences::SetString(PreferenceKeys::MISSION_GROUP, "");
    MissionConfig& config = Restart();
    config.UseOptionId("off", "x");
    EXPECT_TRUE(config.IsEnabled());
    EXPECT_TRUE(LogContains("Tarvo option already set"));
}

TEST_F(MissionConfigTest, TheShippedFileIsUsableAndBooleansMustBeBooleans)
{
    MissionConfig::ResetInstance();
    MissionConfig::Instance().LoadOptions();
    EXPECT_EQ(CountLines(LogLevel::Error), 0);
    EXPECT_NE(MissionConfig::Instance().GetActiveMissionOption().optionId, "builtIn");

    MissionOptions options;
    // The number 1 is not taken for true. The returned text is the fault and names the entry by
    // its path.
    auto fault = MissionConfig::ParseOptions(
        R"({"defaultOption": "a", "options": [{"optionId": "a", "isEnabled": 1}]})", options);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("\"options[0].isEnabled\" is not true or false"), std::string::npos);
}

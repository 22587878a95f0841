#include "progression/skin_state.h"

#include "engine/prefs/preferences.h"
#include "progression/mission_config.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;
using loopway::engine::EventConnections;
using loopway::engine::LogLevel;
using loopway::engine::Preferences;

namespace
{
class SkinStateTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        SetMissions(true);
        SkinState::Reset();
        mConnections += SkinState::OnCurrentSkinChanged.Add([this] { mEvents.push_back("current"); });
        mConnections += SkinState::OnHasUnseenSkinsChanged.Add([this] { mEvents.push_back("unseen"); });
        mConnections += SkinState::OnSkinUnlocked.Add(
            [this](Skin s) { mEvents.push_back("unlocked " + std::string(SkinUtils::SkinNameFromSkin(s))); });
    }
    void TearDown() override
    {
        SkinState::Reset();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
    static void SetMissions(bool enabled)
    {
        MissionConfig::ResetInstance();
        MissionOptions options;
        options.defaultOption = "a";
        MissionOption a;
        a.optionId = "a";
        a.isEnabled = enabled;
        options.options = {a};
        MissionConfig::Instance().SetAbOptions(options);
    }
    // A new process: everything cached is read again from the store.
    static void Restart() { SkinState::Reset(); }

    std::vector<std::string> mEvents;
    EventConnections mConnections;
};
} // namespace

TEST_F(SkinStateTest, FreshInstallationWearsDefaultOwnsOnlyDefaultAndShowsNoBadge)
{
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
    EXPECT_EQ(SkinState::UnlockedSkins(), std::vector<std::string>{"Default"});
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Default));
    EXPECT_FALSE(SkinState::IsSkinUnlocked(Skin::Pirate));
    EXPECT_FALSE(SkinState::HasUnseenSkins());
    EXPECT_FALSE(SkinState::PendingSkin().has_value());
    EXPECT_FALSE(Preferences::HasKey(SkinState::UNLOCKED_SKINS_KEY)) << "reading must not write";
    EXPECT_TRUE(mLog.empty());
}

TEST_F(SkinStateTest, UnlockStoresTheRecordInOrderAndAnnouncesTheLatest)
{
    SkinState::UnlockSkin(Skin::Pirate);
    EXPECT_EQ(Preferences::GetString(SkinState::UNLOCKED_SKINS_KEY),
              R"({"unlockedSkins":["Default","Pirate"]})");
    EXPECT_EQ(SkinState::PendingSkin(), Skin::Pirate);
    EXPECT_TRUE(SkinState::HasUnseenSkins());
    EXPECT_EQ(Preferences::GetInt(SkinState::HAS_UNSEEN_SKINS_KEY), 1);
    EXPECT_TRUE(LogContains("Unlocked skin: Pirate"));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"unseen", "unlocked Pirate"}));

    mEvents.clear();
    SkinState::UnlockSkin(Skin::Angel);
    SkinState::UnlockSkin(Skin::Pirate); // already unlocked: nothing at all
    EXPECT_EQ(SkinState::PendingSkin(), Skin::Angel) << "only the latest unlock is announced";
    EXPECT_EQ(mEvents, (std::vector<std::string>{"unlocked Angel"})) << "the flag was already set";
    EXPECT_EQ(Preferences::GetString(SkinState::UNLOCKED_SKINS_KEY),
              R"({"unlockedSkins":["Default","Pirate","Angel"]})");

    SkinState::ResetPendingSkin();
    EXPECT_FALSE(SkinState::PendingSkin().has_value());

    Restart();
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Angel));
    EXPECT_TRUE(SkinState::HasUnseenSkins());
    EXPECT_FALSE(SkinState::PendingSkin().has_value()) << "the pending skin is not stored";
}

TEST_F(SkinStateTest, WearingStoresTheNameAndRaisesOnlyOnChange)
{
    SkinState::SetCurrentSkin(Skin::Default);
    EXPECT_TRUE(mEvents.empty());
    SkinState::SetCurrentSkin(Skin::Merlin); // not unlocked: that is the caller's concern
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Merlin);
    EXPECT_EQ(Preferences::GetString(SkinState::CURRENT_SKIN_KEY), "Merlin");
    SkinState::SetCurrentSkin(Skin::Merlin);
    EXPECT_EQ(mEvents, std::vector<std::string>{"current"});
    Restart();
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Merlin);
}

TEST_F(SkinStateTest, UnseenFlagIsStoredAndRaisedOnlyWhenItChanges)
{
    SkinState::MarkAllSkinsSeen();
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FALSE(Preferences::HasKey(SkinState::HAS_UNSEEN_SKINS_KEY));
    SkinState::SetHasUnseenSkins(true);
    SkinState::SetHasUnseenSkins(true);
    SkinState::MarkAllSkinsSeen();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"unseen", "unseen"}));
    EXPECT_EQ(Preferences::GetInt(SkinState::HAS_UNSEEN_SKINS_KEY, -1), 0);
}

TEST_F(SkinStateTest, AstronautExistsOnlyWhileMissionsAreOn)
{
    Preferences::SetString(SkinState::CURRENT_SKIN_KEY, "Astronaut");
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Astronaut);

    SetMissions(false);
    EXPECT_FALSE(SkinState::IsSkinAvailable(Skin::Astronaut));
    EXPECT_TRUE(SkinState::IsSkinAvailable(Skin::Pirate));
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default) << "an unavailable worn skin reads as Default";
    EXPECT_EQ(Preferences::GetString(SkinState::CURRENT_SKIN_KEY), "Astronaut") << "but stays stored";
    SkinState::UnlockSkin(Skin::Astronaut);
    EXPECT_FALSE(SkinState::IsSkinUnlocked(Skin::Astronaut));
    SkinState::SetCurrentSkin(Skin::Default);
    SkinState::SetCurrentSkin(Skin::Astronaut);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
    EXPECT_EQ(mEvents, std::vector<std::string>{"current"}) << "only the change to Default happened";

    SetMissions(true);
    SkinState::UnlockSkin(Skin::Astronaut);
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Astronaut));
}

TEST_F(SkinStateTest, StoredValueFallbacks)
{
    struct Case
    {
        const char* currentSkin; // null: key missing
        const char* unlockedSkins;
        Skin expectedSkin;
        std::vector<std::string> expectedUnlocked;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, nullptr, Skin::Default, {"Default"}, false},
        {"", "", Skin::Default, {"Default"}, false},
        {"Pirate", R"({"unlockedSkins":["Default","Pirate"]})", Skin::Pirate, {"Default", "Pirate"}, false},
        {"pirate", nullptr, Skin::Default, {"Default"}, true}, // names are case-sensitive
        {"Cowboy", "not json", Skin::Cowboy, {"Default"}, true},
        {"Cowboy", R"({"unlockedSkins":"Pirate"})", Skin::Cowboy, {"Default"}, true},
        {"Cowboy", R"({"unlockedSkins":[]})", Skin::Cowboy, {"Default"}, false},
        // A damaged record without Default still leaves the plain figure wearable; unknown names are kept.
        {"Cowboy",
         R"({"unlockedSkins":["Cowboy","Dragon"]})",
         Skin::Cowboy,
         {"Default", "Cowboy", "Dragon"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.currentSkin ? c.currentSkin : "(missing)") + " / " +
                     (c.unlockedSkins ? c.unlockedSkins : "(missing)"));
        Preferences::DeleteAll();
        Stored::ResetWarnings();
        mLog.clear();
        if (c.currentSkin)
            Preferences::SetString(SkinState::CURRENT_SKIN_KEY, c.currentSkin);
        if (c.unlockedSkins)
            Preferences::SetString(SkinState::UNLOCKED_SKINS_KEY, c.unlockedSkins);
        Restart();
        EXPECT_EQ(SkinState::CurrentSkin(), c.expectedSkin);
        EXPECT_EQ(SkinState::UnlockedSkins(), c.expectedUnlocked);
        EXPECT_EQ(CountLines(LogLevel::Warning), c.warns ? 1 : 0);
        // Nothing stored is rewritten just by reading it.
        EXPECT_EQ(Preferences::GetString(SkinState::UNLOCKED_SKINS_KEY),
                  c.unlockedSkins ? c.unlockedSkins : "");
        EXPECT_EQ(Preferences::GetString(SkinState::CURRENT_SKIN_KEY), c.currentSkin ? c.currentSkin : "");
    }
}

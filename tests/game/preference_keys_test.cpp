/*
 * Checks the table of preference keys from two sides: that its rows are complete and unique, and
 * that keys declared by the classes using them can be found in it with the right type.
 */
#include "game/preference_keys.h"

#include "game/settings.h"
#include "progression/coin_manager.h"
#include "progression/profile_state.h"
#include "services/rv_service.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace loopway;

TEST(PreferenceKeysTest, EveryKeyAppearsOnceWithAnOwner)
{
    std::set<std::string_view> seen;
    for (const PreferenceKeyInfo& info : PREFERENCE_KEY_TABLE)
    {
        EXPECT_FALSE(info.key.empty());
        EXPECT_FALSE(info.owner.empty()) << info.key;
        EXPECT_FALSE(info.defaultWhenMissing.empty()) << info.key;
        // insert reports false in second when the key is already in the set, which is how a
        // repeated row is caught.
        EXPECT_TRUE(seen.insert(info.key).second) << "duplicate key " << info.key;
    }
}

TEST(PreferenceKeysTest, OwnersKeysAreInTheTableWithTheirType)
{
    struct Case
    {
        std::string_view key;
        PreferenceType type;
    };
    // Uses the owners' own constants, so changing a key in its class without changing the table
    // fails here.
    const Case cases[] = {
        {ProfileState::CURRENT_LEVEL_KEY, PreferenceType::Int},
        {ProfileState::BEST_LEVEL_KEY, PreferenceType::Int},
        {Settings::SOUND_KEY, PreferenceType::Bool},
        {Settings::MUSIC_KEY, PreferenceType::Bool},
        {Settings::VIBRATION_KEY, PreferenceType::Bool},
        {CoinManager::TOTAL_COINS_KEY, PreferenceType::Int},
        {RvService::USED_RV_COUNT_KEY, PreferenceType::Int},
    };
    for (const Case& c : cases)
    {
        const PreferenceKeyInfo* info = FindPreferenceKey(c.key);
        // Has to be an assertion that stops the test, since the next line dereferences info.
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->type, c.type) << c.key;
    }
    EXPECT_EQ(FindPreferenceKey("noSuchKey"), nullptr);
    // The spelling the store has always used, typo included, must not be "corrected".
    EXPECT_NE(FindPreferenceKey("isRateUsSupressed"), nullptr);
}

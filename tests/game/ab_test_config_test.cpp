#include "game/ab_test_config.h"

#include "engine/prefs/preferences.h"
#include "game/coin_config.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
CoinOptions Options(std::string defaultOption, std::initializer_list<std::pair<const char*, int>> idsAndCoins)
{
    CoinOptions options;
    options.defaultOption = std::move(defaultOption);
    for (auto [id, coins] : idsAndCoins)
    {
        CoinOption option;
        option.optionId = id;
        option.coinsRewardedFromRv = coins;
        options.options.push_back(option);
    }
    return options;
}

class AbTestConfigTest : public test::PrefsFixture
{
  protected:
    void TearDown() override
    {
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
};
} // namespace

// The active option: the stored id when the set has it (first match in file order), else the default.
TEST_F(AbTestConfigTest, StoredIdWinsWhenPresentElseTheDefault)
{
    struct Case
    {
        const char* storedId; // nullptr: nothing stored
        int expectedIndex;
    };
    const Case cases[] = {
        {nullptr, 0}, {"", 0}, {"A", 0}, {"B", 1}, {"C", 0}, {"b", 0}, {"D", 2},
    };
    for (const Case& c : cases)
    {
        Preferences::DeleteAll();
        if (c.storedId)
            Preferences::SetString(PreferenceKeys::COIN_GROUP, c.storedId);
        CoinConfig::ResetInstance();
        CoinConfig& config = CoinConfig::Instance();
        config.SetAbOptions(Options("A", {{"A", 10}, {"B", 20}, {"D", 30}, {"D", 40}}));
        EXPECT_EQ(config.GetActiveOptionIndex(), c.expectedIndex) << (c.storedId ? c.storedId : "(none)");
        EXPECT_EQ(&config.GetActiveOption(), &config.GetActiveCoinOption());
    }
}

TEST_F(AbTestConfigTest, DefaultNeedNotBeFirst)
{
    CoinConfig& config = CoinConfig::Instance();
    config.SetAbOptions(Options("B", {{"A", 10}, {"B", 20}}));
    EXPECT_EQ(config.GetCoinsRewardedFromRv(), 20);
}

TEST_F(AbTestConfigTest, AStoredIdMissingFromTheFileIsKeptAndComesBack)
{
    Preferences::SetString(PreferenceKeys::COIN_GROUP, "C");
    CoinConfig::Instance().SetAbOptions(Options("A", {{"A", 10}, {"B", 20}}));
    EXPECT_EQ(CoinConfig::Instance().GetCoinsRewardedFromRv(), 10);
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::COIN_GROUP), "C");

    CoinConfig::ResetInstance(); // a later build brings C back
    CoinConfig::Instance().SetAbOptions(Options("A", {{"A", 10}, {"C", 30}}));
    EXPECT_EQ(CoinConfig::Instance().GetCoinsRewardedFromRv(), 30);
}

TEST_F(AbTestConfigTest, UseOptionAndDefaultStoreIdAndVariant)
{
    CoinConfig& config = CoinConfig::Instance();
    config.SetAbOptions(Options("A", {{"A", 10}, {"B", 20}}));
    config.UseOptionId("B", "groupB");
    EXPECT_EQ(config.GetCoinsRewardedFromRv(), 20);
    EXPECT_EQ(config.GetVariantName(), "groupB");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::COIN_GROUP), "B");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::COIN_VARIANT), "groupB");

    config.UseDefaultOption("default");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::COIN_GROUP), "A");
    EXPECT_EQ(Preferences::GetString(PreferenceKeys::COIN_VARIANT), "default");

    CoinConfig::ResetInstance(); // a restart reads the stored choice back
    EXPECT_EQ(CoinConfig::Instance().GetCurrentOptionId(), "A");
    EXPECT_EQ(CoinConfig::Instance().GetVariantName(), "default");
}

TEST_F(AbTestConfigTest, AConfigAnswersWithItsBuiltInSetBeforeAnyFileIsLoaded)
{
    // A mode that never loads the files (or reads a value first) gets the built-in values.
    EXPECT_EQ(CoinConfig::Instance().GetCoinsRewardedFromRv(),
              CoinConfig::BuiltInOptions().options[0].coinsRewardedFromRv);
    EXPECT_EQ(CoinConfig::Instance().GetActiveOptionIndex(), 0);
}

TEST_F(AbTestConfigTest, MisuseFailsLoudly)
{
    EXPECT_DEATH(CoinConfig::Instance().SetAbOptions(Options("Z", {{"A", 1}})), "unusable option set");
    EXPECT_DEATH(CoinConfig::Instance().SetAbOptions(Options("A", {})), "unusable option set");
}

// Parsing: each case is a whole file text and the fault it must report (empty: accepted).
TEST_F(AbTestConfigTest, FileFaultsNameTheKey)
{
    struct Case
    {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "coinsRewardedFromRv": 5, "dailyRvAllowed": -1}]})",
         ""},
        {R"({"defaultOption": "a", "options": [{"optionId": "a"}], "unknown": 1})", ""},
        {"not json", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"defaultOption": "a"})", "no \"options\""},
        {R"({"defaultOption": "a", "options": {}})", "\"options\" is not an array"},
        {R"({"defaultOption": "a", "options": []})", "holds no option"},
        {R"({"defaultOption": "z", "options": [{"optionId": "a"}]})",
         "\"defaultOption\" \"z\" matches no optionId"},
        {R"({"options": [{"optionId": "a"}]})", "\"defaultOption\" \"\" matches no optionId"},
        {R"({"defaultOption": 3, "options": [{"optionId": "a"}]})", "\"defaultOption\" is not a string"},
        {R"({"defaultOption": "a", "options": [7]})", "options[0] is not an object"},
        {R"({"defaultOption": "a", "options": [{"optionId": 1}]})",
         "\"options[0].optionId\" is not a string"},
        {R"({"defaultOption": "a", "options": [{"optionId": "a"}, {"optionId": "b", "dailyRvAllowed": 2.5}]})",
         "\"options[1].dailyRvAllowed\" is not an integer"},
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "coinsRewardedFromRv": "ten"}]})",
         "\"options[0].coinsRewardedFromRv\" is not an integer"},
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "coinsRewardedFromRv": 3000000000}]})",
         "\"options[0].coinsRewardedFromRv\" is out of range"},
        // Numbers that fit an int but not the key: a video that takes coins, an allowance past any day.
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "coinsRewardedFromRv": -5}]})",
         "\"options[0].coinsRewardedFromRv\" is -5, outside the allowed range [0, 10000]"},
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "dailyRvAllowed": 1001}]})",
         "\"options[0].dailyRvAllowed\" is 1001, outside the allowed range [-1000000, 1000]"},
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "coinsRewardedFromRv": 10000, "dailyRvAllowed": 1000}]})",
         ""},
    };
    for (const Case& c : cases)
    {
        CoinOptions options;
        const auto fault = CoinConfig::ParseOptions(c.text, options);
        if (*c.fault == '\0')
        {
            EXPECT_EQ(fault, std::nullopt) << c.text;
            continue;
        }
        ASSERT_TRUE(fault.has_value()) << c.text;
        EXPECT_NE(fault->find(c.fault), std::string::npos) << c.text << " gave: " << *fault;
    }
}

TEST_F(AbTestConfigTest, MissingFieldsKeepZero)
{
    CoinOptions options;
    ASSERT_EQ(CoinConfig::ParseOptions(R"({"defaultOption": "a", "options": [{"optionId": "a"}]})", options),
              std::nullopt);
    ASSERT_EQ(options.options.size(), 1u);
    EXPECT_EQ(options.options[0].coinsRewardedFromRv, 0);
    EXPECT_EQ(options.options[0].dailyRvAllowed, 0);
}

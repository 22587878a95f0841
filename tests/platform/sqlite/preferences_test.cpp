#include "engine/core/log.h"
#include "engine/io/test_temp_directory.h"
#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using loopway::engine::MemoryPreferenceStore;
using loopway::engine::Preferences;
using loopway::engine::PreferenceStore;
using loopway::platform::SqlitePreferenceStore;

namespace
{
// The facade's behaviour must not depend on which store is installed: every case runs on both.
class PreferencesTest : public ::testing::TestWithParam<const char*>
{
  protected:
    void SetUp() override
    {
        std::unique_ptr<PreferenceStore> store;
        if (std::string(GetParam()) == "sqlite")
            store = SqlitePreferenceStore::Open(mDirectory / "prefs.sqlite");
        else
            store = std::make_unique<MemoryPreferenceStore>();
        ASSERT_NE(store, nullptr);
        mPrevious = Preferences::SetStore(std::move(store));
    }
    void TearDown() override { Preferences::SetStore(std::move(mPrevious)); }

    loopway::test::TempDirectory mDirectory;
    std::unique_ptr<PreferenceStore> mPrevious;
};
} // namespace

TEST_P(PreferencesTest, TypedValuesRoundTrip)
{
    const int ints[] = {0, 1, -1, 7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int value : ints)
    {
        ASSERT_TRUE(Preferences::SetInt("int", value));
        EXPECT_EQ(Preferences::GetInt("int", 12345), value);
    }
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -3.75f,
                            1e-30f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity()};
    for (float value : floats)
    {
        ASSERT_TRUE(Preferences::SetFloat("float", value));
        float read = Preferences::GetFloat("float", 12345.0f);
        EXPECT_EQ(read, value);
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
    ASSERT_TRUE(Preferences::SetFloat("float", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("float", 1.0f)));

    const std::string strings[] = {"",
                                   "Default",
                                   "{\"levels\":[1,2]}",
                                   "quote ' and \"; DROP TABLE prefs; --",
                                   std::string("nul\0inside", 10),
                                   "ünïcödé ✓",
                                   std::string(100'000, 'x')};
    for (const std::string& value : strings)
    {
        ASSERT_TRUE(Preferences::SetString("string", value));
        EXPECT_EQ(Preferences::GetString("string", "default"), value);
    }
}

TEST_P(PreferencesTest, MissingKeysReadAsTheCallersDefault)
{
    EXPECT_FALSE(Preferences::HasKey("absent"));
    EXPECT_EQ(Preferences::GetInt("absent", 5), 5);
    EXPECT_EQ(Preferences::GetInt("absent"), 0);
    EXPECT_EQ(Preferences::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(Preferences::GetString("absent", "{}"), "{}");
    EXPECT_EQ(Preferences::GetString("absent"), "");
}

TEST_P(PreferencesTest, AKeyStoredWithAnotherTypeReadsAsTheDefault)
{
    Preferences::SetString("k", "12");
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("k", -1.0f), -1.0f);
    Preferences::SetInt("k", 3);
    EXPECT_EQ(Preferences::GetString("k", "def"), "def");
    EXPECT_EQ(Preferences::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetInt("k", -1), 3);
    Preferences::SetFloat("k", 3.0f);
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
    EXPECT_TRUE(Preferences::HasKey("k"));
}

TEST_P(PreferencesTest, AMismatchedTypeIsSaidOncePerKeyAndTheValueStays)
{
    std::vector<std::string> warnings;
    auto previous = loopway::engine::Log::SetSink(
        [&](loopway::engine::LogLevel level, std::string_view, std::string_view message)
        {
            if (level == loopway::engine::LogLevel::Warning)
                warnings.emplace_back(message);
        });
    // A key of its own per store: the warning is given once per key for the whole process.
    const std::string key = std::string("storedAsText-") + GetParam();
    Preferences::SetString(key, "12");
    EXPECT_EQ(Preferences::GetInt(key, 5), 5);
    EXPECT_EQ(Preferences::GetInt(key, 5), 5);
    loopway::engine::Log::SetSink(std::move(previous));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"" + key + "\" is text, not an int"), std::string::npos) << warnings[0];
    EXPECT_EQ(Preferences::GetString(key), "12");
}

TEST_P(PreferencesTest, KeysAreOneSpaceAndDeleteRemovesThem)
{
    // Keys are compared exactly: case, spaces, SQL-looking text and the empty key are all distinct keys.
    const char* keys[] = {"sound", "Sound", "sound ", "", "a'b", "%", "_"};
    int n = 0;
    for (const char* key : keys)
        Preferences::SetInt(key, ++n);
    n = 0;
    for (const char* key : keys)
        EXPECT_EQ(Preferences::GetInt(key, -1), ++n) << "'" << key << "'";

    EXPECT_TRUE(Preferences::DeleteKey("Sound"));
    EXPECT_FALSE(Preferences::HasKey("Sound"));
    EXPECT_EQ(Preferences::GetInt("sound", -1), 1);
    EXPECT_TRUE(Preferences::DeleteKey("never stored"));

    EXPECT_TRUE(Preferences::DeleteAll());
    for (const char* key : keys)
        EXPECT_FALSE(Preferences::HasKey(key)) << "'" << key << "'";
    Preferences::SetString("after", "works");
    EXPECT_EQ(Preferences::GetString("after"), "works");
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesTest, ::testing::Values("memory", "sqlite"));

TEST(Preferences, SetStoreReturnsThePreviousStoreAndNullInstallsAFreshOne)
{
    auto original = Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
    Preferences::SetInt("x", 1);
    auto withX = Preferences::SetStore(nullptr);
    EXPECT_FALSE(Preferences::HasKey("x"));
    ASSERT_NE(withX, nullptr);
    EXPECT_TRUE(withX->HasKey("x"));
    Preferences::SetStore(std::move(original));
}

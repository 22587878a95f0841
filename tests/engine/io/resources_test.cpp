/*
 * Checks how text resources are found by name, and which failures are logged and which only
 * returned. The fixture builds a small assets folder, points Resources at it and swaps in a log
 * sink that collects errors, so a test can compare the result with the number of messages. Both
 * settings are static and shared by the whole test program, so TearDown puts them back.
 */
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/io/test_temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using loopway::engine::Log;
using loopway::engine::LogLevel;
using loopway::engine::Resources;
using loopway::engine::ResourceStatus;

namespace
{
class ResourcesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // assets/ holds the resources; a secret file sits beside it, where no name may reach.
        std::filesystem::create_directory(mRoot / "assets");
        Write(mRoot / "assets" / "level_1.json", "{\"radius\": 3}");
        Write(mRoot / "assets" / "empty.json", "");
        Write(mRoot / "secret.json", "outside");
        Resources::SetAssetsDirectory(mRoot / "assets");
        // The sink captures this, so it must be taken out again before the fixture is destroyed.
        mPreviousSink = Log::SetSink(
            [this](LogLevel level, std::string_view, std::string_view message)
            {
                // Lower levels are let through uncounted; the tests limit errors only.
                if (level == LogLevel::Error)
                    mErrors.emplace_back(message);
            });
    }
    void TearDown() override
    {
        Log::SetSink(std::move(mPreviousSink));
        // An empty path clears the override.
        Resources::SetAssetsDirectory({});
    }
    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file) << text;
    }

    // Created with the fixture and destroyed with it, so the folder is there before SetUp and
    // until after TearDown.
    loopway::test::TempDirectory mRoot;
    std::vector<std::string> mErrors;
    Log::Sink mPreviousSink;
};
} // namespace

TEST_F(ResourcesTest, LoadsTextByPlainName)
{
    EXPECT_EQ(Resources::LoadText("level_1"), "{\"radius\": 3}");
    // An empty file is still a found resource: the result is an empty string, not nullopt.
    EXPECT_EQ(Resources::LoadText("empty"), "");
    EXPECT_EQ(Resources::PathOf("level_1"), mRoot / "assets" / "level_1.json");
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(ResourcesTest, AMissingResourceIsNulloptWithoutAnErrorSoTheCallerDecides)
{
    EXPECT_EQ(Resources::LoadText("level_99"), std::nullopt);
    EXPECT_TRUE(mErrors.empty());
    // LoadText gives only nullopt; Load also tells the caller why, with a message that names the
    // file.
    auto result = Resources::Load("level_99");
    EXPECT_EQ(result.Status, ResourceStatus::NotFound);
    EXPECT_NE(result.Error.find("level_99.json"), std::string::npos) << result.Error;
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheAssetsFolderAreRefusedWithOneError)
{
    // The explicit length 9 keeps the zero byte and the "x" after it. Without it the string would
    // end at "level_1", which is a valid name.
    const std::string escapes[] = {
        "../secret",   "..",         ".",          "",     "/etc/passwd",
        "sub/level_1", "..\\secret", "level_1/..", "a..b", std::string("level_1\0x", 9)};
    for (const std::string& name : escapes)
    {
        // Cleared for each name, so the count below covers IsValidName and LoadText together: one
        // error between them.
        mErrors.clear();
        EXPECT_FALSE(Resources::IsValidName(name)) << name;
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
        ASSERT_EQ(mErrors.size(), 1u) << name;
        EXPECT_NE(mErrors[0].find("Refused resource name"), std::string::npos) << mErrors[0];
        EXPECT_EQ(Resources::Load(name).Status, ResourceStatus::InvalidName) << name;
    }
}

TEST_F(ResourcesTest, AFolderWhereAFileShouldBeIsAReadError)
{
    // The path exists but cannot be read as text, so unlike a missing file it must log an error.
    std::filesystem::create_directory(mRoot / "assets" / "odd.json");
    EXPECT_EQ(Resources::LoadText("odd"), std::nullopt);
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("odd.json"), std::string::npos) << mErrors[0];
}

TEST(Resources, WithoutAnOverrideTheSourceAssetsFolderIsUsed)
{
    Resources::SetAssetsDirectory({});
    // No assets folder sits beside the test binary, so the compiled-in source folder is the default.
    EXPECT_EQ(Resources::AssetsDirectory(), std::filesystem::path(LOOPWAY_SOURCE_ASSETS));
}

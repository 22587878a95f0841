/*
 * Exercises how the coin configuration loads from the text named coin_settings, served either from
 * an in-memory map or, when the map lacks it, from the packaged files. The configuration and the
 * reader list are process-wide, so the fixture resets both before and after a test, and the
 * looping tests reset the configuration again for each case. Within a case the text goes into the
 * map before LoadOptions runs. Results are judged by the collected error lines and by the values
 * readable after loading.
 */
#include "game/coin_config.h"

#include "engine/io/resources.h"
#include "game/file_service.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace loopway;
using loopway::engine::LogLevel;

namespace
{
// Supplies chosen texts by name in front of the packaged files.
class MapReader final : public FileReader
{
  public:
    std::map<std::string, std::string> files;
    std::optional<std::string> ReadFile(const std::string& filename) override
    {
        auto it = files.find(filename);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class CoinConfigTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        CoinConfig::ResetInstance();
        FileService::ResetReaders();
        FileService::AddFileReader(mReader);
    }
    void TearDown() override
    {
        FileService::ResetReaders();
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
    // Shared with FileService, so a test can still add texts to the map after SetUp has registered
    // the reader.
    std::shared_ptr<MapReader> mReader = std::make_shared<MapReader>();
};
} // namespace

TEST_F(CoinConfigTest, TheShippedFileIsUsable)
{
    CoinConfig& config = CoinConfig::Instance();
    config.LoadOptions();
    EXPECT_EQ(CountLines(LogLevel::Error), 0);
    EXPECT_NE(config.GetActiveCoinOption().optionId, "builtIn");
    EXPECT_GT(config.GetCoinsRewardedFromRv(), 0);
}

TEST_F(CoinConfigTest, DailyAllowanceNegativeMeansUnlimitedZeroMeansNone)
{
    struct Case
    {
        int daily;
        bool infinite;
    };
    for (const Case& c : {Case{-1, true}, Case{-5, true}, Case{0, false}, Case{3, false}})
    {
        CoinConfig::ResetInstance();
        mReader->files["coin_settings"] =
            R"({"defaultOption": "a", "options": [{"optionId": "a", "dailyRvAllowed": )" +
            std::to_string(c.daily) + "}]}";
        CoinConfig& config = CoinConfig::Instance();
        config.LoadOptions();
        EXPECT_EQ(config.GetNumberOfDailyRvAllowed(), c.daily);
        EXPECT_EQ(config.HasInfiniteRvs(), c.infinite) << c.daily;
    }
}

TEST_F(CoinConfigTest, BrokenOrMissingFileLogsOneErrorAndUsesTheBuiltInSet)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"defaultOption": "a", "options": [{"optionId": "a", "dailyRvAllowed": "five"}]})",
         "coin_settings: \"options[0].dailyRvAllowed\" is not an integer"},
        {nullptr, "coin_settings: file not found"},
    };
    for (auto [text, expected] : cases)
    {
        // The count below is for one case, so errors of the previous case must go first.
        mLog.clear();
        CoinConfig::ResetInstance();
        FileService::ResetReaders();
        auto reader = std::make_shared<MapReader>();
        if (text)
            reader->files["coin_settings"] = text;
        else
            reader->files["coin_settings_elsewhere"] = "{}";
        FileService::AddFileReader(reader);
        // Without a text in the map the lookup would reach the packaged coin_settings and succeed,
        // so that source is pointed at a directory that does not exist.
        if (!text)
            engine::Resources::SetAssetsDirectory("/nonexistent-loopway-assets");
        CoinConfig& config = CoinConfig::Instance();
        config.LoadOptions();
        // Restored before the assertions, because a failing ASSERT returns from the test at once
        // and would leave the bad directory set for later tests.
        engine::Resources::SetAssetsDirectory({});
        ASSERT_EQ(CountLines(LogLevel::Error), 1);
        EXPECT_NE(mLog.back().message.find(expected), std::string::npos) << mLog.back().message;
        EXPECT_EQ(config.GetCoinsRewardedFromRv(),
                  CoinConfig::BuiltInOptions().options[0].coinsRewardedFromRv);
    }
}

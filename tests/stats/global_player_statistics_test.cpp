// The global per-level table as the game reads it through FileService, its lookups, and the one
// error a missing or malformed data file gives.

#include "stats/global_player_statistics.h"

#include "engine/io/resources.h"
#include "game/file_service.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace loopway;

namespace
{
// Serves files from memory in place of the packaged ones. A name that is not in the map gives
// nullopt, which stands for a missing file.
class MapReader final : public FileReader
{
  public:
    std::map<std::string, std::string> files;
    int reads = 0;
    std::optional<std::string> ReadFile(const std::string& filename) override
    {
        // Counts attempts, so a request for a missing file is included.
        ++reads;
        auto it = files.find(filename);
        // The optional is spelled out because nullopt and a string have no common type for the
        // conditional operator.
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class GlobalPlayerStatisticsTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        // The table is kept between calls, so one loaded by an earlier test has to be dropped
        // before this test ships its own.
        GlobalPlayerStatistics::Reset();
        // Packaged files come from an empty directory, so only the test's reader has a table.
        mPreviousAssets = engine::Resources::AssetsDirectory();
        // Must not exist or hold a statistics file, otherwise the cases without a file would find
        // one.
        engine::Resources::SetAssetsDirectory(::testing::TempDir() + "/no_assets");
        mReader = std::make_shared<MapReader>();
        FileService::AddFileReader(mReader);
    }
    void TearDown() override
    {
        // Undoes SetUp: the reader goes, the assets directory returns, and the table read from the
        // test's text is forgotten so that later tests load their own.
        FileService::ResetReaders();
        engine::Resources::SetAssetsDirectory(mPreviousAssets);
        GlobalPlayerStatistics::Reset();
        PrefsFixture::TearDown();
    }
    // Has an effect only before the first lookup after a Reset, because the table is not read
    // again until then. The key is the bare name the game asks for, without an extension.
    void Ship(std::string text) { mReader->files["statistics"] = std::move(text); }

    // Shared with FileService, so the test can change the files and look at the read count after
    // handing the reader over.
    std::shared_ptr<MapReader> mReader;
    std::filesystem::path mPreviousAssets;
};
} // namespace

TEST_F(GlobalPlayerStatisticsTest, RowsAreFoundByOneBasedLevelNumberAndTheFileIsReadOnce)
{
    // Level 10 appears twice with different values to show which row wins.
    Ship(R"({"levels": [
        {"level": 1, "avg_runs_per_user": 1.5, "users_percent_of_total": 0.9},
        {"level": 10, "avg_runs_per_user": 12.6, "users_percent_of_total": 0.125},
        {"level": 10, "avg_runs_per_user": 99, "users_percent_of_total": 0.01}
    ]})");
    // Lookups take a zero-based index while rows hold level numbers: index 0 finds number 1 and
    // index 9 finds number 10, but index 10 asks for number 11, which has no row.
    EXPECT_TRUE(GlobalPlayerStatistics::HasStatisticsForLevel(0));
    EXPECT_TRUE(GlobalPlayerStatistics::HasStatisticsForLevel(9));
    EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(1));
    EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(10));
    EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(-1));
    // The level number would be this index plus one, which does not fit in an int; the answer
    // still has to be a plain false.
    EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(std::numeric_limits<int>::max()));
    EXPECT_EQ(GlobalPlayerStatistics::GetEntryIndexForLevel(9), 1); // the first matching row
    const LevelStatisticsEntry& row = GlobalPlayerStatistics::GetStatisticsForLevel(9);
    EXPECT_EQ(row.level, 10);
    EXPECT_FLOAT_EQ(row.AverageAttempts(), 12.6f);
    EXPECT_FLOAT_EQ(row.PlayerPercentage(), 0.125f);
    // The seven lookups above share one load.
    EXPECT_EQ(mReader->reads, 1);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(GlobalPlayerStatisticsTest, MissingOrMalformedFileLeavesNoRowsWithOneErrorNamingFileAndFault)
{
    struct Case
    {
        // Without a value no file exists at all, which is reported differently from a file with
        // bad content.
        std::optional<std::string> text;
        // Just a fragment of the message, so its wording can change around it.
        const char* fault;
    };
    // The cases go from a missing file through a wrong overall shape to faults in single fields.
    // In the one with two rows the first is valid, yet the table must end up empty: one bad row
    // rejects the whole file.
    const Case cases[] = {
        {std::nullopt, "missing"},
        {"{\"levels\": [", "not valid JSON"},
        {"[]", "no \"levels\" array"},
        {R"({"levels": {"level": 1}})", "no \"levels\" array"},
        {R"({"levels": [{"level": 1, "avg_runs_per_user": 2, "users_percent_of_total": 0.5}, 3]})",
         "levels[1]: not an object"},
        {R"({"levels": [{"level": 0, "avg_runs_per_user": 2, "users_percent_of_total": 0.5}]})",
         "levels[0]: \"level\""},
        {R"({"levels": [{"level": 1.5, "avg_runs_per_user": 2, "users_percent_of_total": 0.5}]})",
         "\"level\""},
        {R"({"levels": [{"level": 1, "users_percent_of_total": 0.5}]})", "\"avg_runs_per_user\""},
        {R"({"levels": [{"level": 1, "avg_runs_per_user": -2, "users_percent_of_total": 0.5}]})",
         "\"avg_runs_per_user\""},
        {R"({"levels": [{"level": 1, "avg_runs_per_user": 2, "users_percent_of_total": 45}]})",
         "\"users_percent_of_total\""},
        {R"({"levels": [{"level": 1, "avg_runs_per_user": 2, "users_percent_of_total": "0.4"}]})",
         "\"users_percent_of_total\""},
        // Would have shown "inf ATTEMPTS".
        {R"({"levels": [{"level": 1, "avg_runs_per_user": 1e300, "users_percent_of_total": 0.4}]})",
         "\"avg_runs_per_user\" is not a number from 0 to 100000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.value_or("(no file)"));
        // Forgets the result of the previous case, including a failed one, so that the next lookup
        // reads again.
        GlobalPlayerStatistics::Reset();
        mLog.clear();
        // Needed for the case without text, which would otherwise find the file of an earlier
        // case.
        mReader->files.clear();
        if (c.text)
            Ship(*c.text);
        // This lookup triggers the load and with it the error counted below.
        EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(0));
        EXPECT_TRUE(GlobalPlayerStatistics::Table().levels.empty());
        // Guards the access to the first log entry and shows that one file gives one error,
        // however it is broken.
        ASSERT_EQ(CountLines(engine::LogLevel::Error), 1);
        EXPECT_NE(mLog[0].message.find("\"statistics\""), std::string::npos) << mLog[0].message;
        EXPECT_NE(mLog[0].message.find(c.fault), std::string::npos) << mLog[0].message;
        // Asked again: no second read, no second error.
        EXPECT_FALSE(GlobalPlayerStatistics::HasStatisticsForLevel(0));
        EXPECT_EQ(CountLines(engine::LogLevel::Error), 1);
    }
}

TEST_F(GlobalPlayerStatisticsTest, TheShippedFileParsesWithARowPerLevelNumberAtMostOnce)
{
    // Takes back what SetUp arranged. It has to happen before Table is called, since that call
    // loads the file and keeps the result.
    FileService::ResetReaders(); // the packaged assets
    engine::Resources::SetAssetsDirectory(mPreviousAssets);
    const LevelStatistics& table = GlobalPlayerStatistics::Table();
    // The message is built only on failure, when the log has an entry for front() to return.
    EXPECT_TRUE(mLog.empty()) << mLog.front().message;
    // Lookups return the first matching row, so a duplicate would silently hide its second row;
    // counting the rows per number brings it to light.
    std::map<int, int> rowsPerLevel;
    for (const LevelStatisticsEntry& row : table.levels)
        ++rowsPerLevel[row.level];
    for (const auto& [level, rows] : rowsPerLevel)
        EXPECT_EQ(rows, 1) << "level " << level;
}

#include "platform/sdl/screenshot_series.h"

#include "engine/core/log.h"
#include "engine/io/test_temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using loopway::platform::ScreenshotSeries;
using namespace loopway::engine;

namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(ScreenshotSeries, NumbersSkipExistingFilesAndNeverOverwriteThem)
{
    loopway::test::TempDirectory dir;
    std::ofstream(dir / "screenshot-0001.png") << "an older picture";
    std::ofstream(dir / "screenshot-0003.png") << "another";
    ScreenshotSeries series(dir.Path());
    EXPECT_EQ(series.Claim(), dir / "screenshot-0002.png");
    EXPECT_EQ(series.Claim(), dir / "screenshot-0004.png");
    EXPECT_EQ(ReadAll(dir / "screenshot-0001.png"), "an older picture");
    EXPECT_EQ(ReadAll(dir / "screenshot-0003.png"), "another");
    // Another process took the next name meanwhile: it is skipped as well.
    std::ofstream(dir / "screenshot-0005.png") << "theirs";
    EXPECT_EQ(series.Claim(), dir / "screenshot-0006.png");
    EXPECT_EQ(ReadAll(dir / "screenshot-0005.png"), "theirs");
}

TEST(ScreenshotSeries, AFolderThatCannotBeWrittenIsOneErrorNamingTheFile)
{
    loopway::test::TempDirectory dir;
    std::vector<std::string> errors;
    auto previous = Log::SetSink(
        [&](LogLevel level, std::string_view, std::string_view message)
        {
            if (level == LogLevel::Error)
                errors.emplace_back(message);
        });
    ScreenshotSeries series(dir / "missing");
    EXPECT_EQ(series.Claim(), std::nullopt);
    Log::SetSink(std::move(previous));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("screenshot-0001.png"), std::string::npos) << errors[0];
}

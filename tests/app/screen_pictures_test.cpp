// The game's pictures as a player sees them, from the loopway binary in the offscreen window: a
// popup's mask dims the game behind it exactly once (every canvas used to draw every canvas's tree,
// so the track went nearly black), and a landscape window shows the portrait layout in a centred
// column with bars in the background colour.

#include "content/ui/theme.h"
#include "engine/core/math.h"
#include "png_picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Picture : loopway::test::PngPicture
{
    /// Mean colour (0-255 per channel) of the 5 × 5 block around x, row (row 0 at the top).
    loopway::engine::Vec3 At(int x, int row) const
    {
        loopway::engine::Vec3 sum{};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const unsigned char* p = Pixel(x + dx, row + dy);
                sum = sum + loopway::engine::Vec3{float(p[0]), float(p[1]), float(p[2])};
            }
        return sum * (1.0f / 25.0f);
    }
};

class ScreenPictures : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("loopway-pictures-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sub : {"xdg", "home", "tmp"})
            fs::create_directories(mRoot / sub);
    }
    void TearDown() override { fs::remove_all(mRoot); }

    /// The picture of a named screen in a window of the given size, on throw-away data.
    Picture Shot(const std::string& screen, const std::string& size)
    {
        const fs::path file = mRoot / (screen + "_" + size + ".png");
        const std::string command = "SDL_VIDEODRIVER=offscreen XDG_DATA_HOME='" + (mRoot / "xdg").string() +
                                    "' HOME='" + (mRoot / "home").string() + "' TMPDIR='" +
                                    (mRoot / "tmp").string() + "' " + LOOPWAY_BINARY + " --seed 3 --size " +
                                    size + " --show " + screen + " --screenshot '" + file.string() +
                                    "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Picture picture;
        EXPECT_TRUE(picture.Load(file)) << file;
        return picture;
    }

    fs::path mRoot;
};

void ExpectNear(loopway::engine::Vec3 actual, loopway::engine::Vec3 expected, float tolerance,
                const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

TEST_F(ScreenPictures, APopupDimsTheGameOnceAndAWideWindowKeepsThePortraitColumn)
{
    using loopway::engine::Vec3;
    const Picture title = Shot("title", "270x480");
    const Picture exit = Shot("exit", "270x480");
    const Picture wide = Shot("title", "480x270");
    ASSERT_FALSE(title.Rgba.empty() || exit.Rgba.empty() || wide.Rgba.empty());

    // A point of the title's track above the quit question's card, and the same point under the
    // question: the mask's colour blended over it once.
    const Vec3 disc = title.At(title.Width / 2, title.Height * 36 / 100);
    ASSERT_GT(std::max({disc.x, disc.y, disc.z}), 150.0f) << "the title's track is where the test looks";
    const loopway::engine::Color mask = loopway::theme::MASK;
    const Vec3 maskColour{mask.r * 255, mask.g * 255, mask.b * 255};
    const Vec3 once = disc * (1 - mask.a) + maskColour * mask.a;
    ExpectNear(exit.At(exit.Width / 2, exit.Height * 36 / 100), once, 8, "the track under the popup's mask");

    // A 16:9 window: bars at the sides in the background colour, the track in the middle of the
    // column as on a phone.
    const Vec3 background{0.07f * 255, 0.08f * 255, 0.12f * 255};
    ExpectNear(wide.At(4, wide.Height / 2), background, 4, "the left bar");
    ExpectNear(wide.At(wide.Width - 5, wide.Height / 2), background, 4, "the right bar");
    ExpectNear(wide.At(wide.Width / 2, wide.Height * 36 / 100), disc, 16, "the track in the column");
}

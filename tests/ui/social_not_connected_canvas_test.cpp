// The not-connected notice fits its panel to the screen on its first frame: 80% × 40% centred on an
// upright screen, 60% × 60% on a lying one; closing destroys it.

#include "ui/social_not_connected_canvas.h"

#include "content/ui/social_not_connected_popup_layout.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using namespace loopway;
using engine::Vec2;

// Each pass builds its own world, so the notice starts afresh and its one-time fitting runs again
// for that screen.
TEST(SocialNotConnectedCanvas, FitsItsPanelToTheOrientationOnItsFirstFrame)
{
    struct Case
    {
        Vec2 screen;
        const char* orientation;
        Vec2 min, max; // the panel's screen rectangle as shares of the screen
    };
    // Two upright heights share the same fractions, so a panel of fixed pixel height would fail:
    // 40% is 768 pixels of 1920 but 1008 of 2520.
    const Case cases[] = {
        {{1080, 1920}, "Portrait", {0.1f, 0.3f}, {0.9f, 0.7f}},
        {{1080, 2520}, "Portrait", {0.1f, 0.3f}, {0.9f, 0.7f}},
        {{1920, 1080}, "LandscapeLeft", {0.2f, 0.2f}, {0.8f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        std::vector<std::string> lines;
        // The sink goes in before the world exists, to catch the line logged on the first frame.
        // It writes to the local list by reference, so the previous sink is put back before that
        // list goes out of scope.
        auto previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view, std::string_view message)
                                             { lines.emplace_back(message); });
        engine::World world;
        world.Input().SetScreen(c.screen, 420);
        SocialNotConnectedLayout notice =
            BuildSocialNotConnectedCanvas(world, world.Layers().Add("Notice", 30));
        world.RunFrame(1.0f / 120.0f);
        engine::Log::SetSink(std::move(previous));

        EXPECT_EQ(lines, std::vector<std::string>{"SocialNotConnectedCanvas::Start: screen orientation is " +
                                                  std::string(c.orientation)});
        notice.Canvas->RefreshLayout();
        Vec2 corners[4];
        notice.Notice->mainPanelRectTransform->GetWorldCorners(corners);
        const Vec2 low = notice.Canvas->WorldToScreen(corners[0]);
        const Vec2 high = notice.Canvas->WorldToScreen(corners[2]);
        EXPECT_NEAR(low.x, c.min.x * c.screen.x, 1.0f);
        EXPECT_NEAR(low.y, c.min.y * c.screen.y, 1.0f);
        EXPECT_NEAR(high.x, c.max.x * c.screen.x, 1.0f);
        EXPECT_NEAR(high.y, c.max.y * c.screen.y, 1.0f);

        // The reference is taken before Close because the check reads the object's destroyed flag
        // afterwards, with no frame run in between.
        engine::SceneObject& root = notice.Canvas->Owner();
        notice.Notice->Close();
        EXPECT_TRUE(root.IsDestroyed());
    }
}

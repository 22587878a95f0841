#include "progression/countdown_timer_controller.h"

#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;

TEST(CountdownTimerController, ShowsFiveToZeroDrainsTheFillAndATapCutsTheSecondShort)
{
    engine::Time::Reset(0.25f);
    engine::World world;
    engine::SceneObject& popup = world.CreateObject("Popup");
    auto& text = world.CreateObject("Text", &popup).AddComponent<engine::Text>();
    auto& fill = world.CreateObject("Fill", &popup).AddComponent<engine::Image>();
    auto& timer = popup.AddComponent<CountdownTimerController>();
    timer.mCountdownText = &text;
    timer.mCountdownFill = &fill;
    int expired = 0;
    engine::EventConnections listening;
    listening += timer.OnTimeExpired.Add([&] { ++expired; });
    timer.OnPopupOpened();
    EXPECT_EQ(text.GetText(), "5");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 1.0f);

    std::vector<std::string> shown;
    for (int frame = 0; frame < 20; ++frame)
    {
        world.RunFrame(0.25f);
        if (shown.empty() || shown.back() != text.GetText())
            shown.push_back(text.GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(expired, 1) << "the frame the time reaches 0";
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.0f);

    timer.OnPopupOpened();
    world.RunFrame(0.25f); // 4.75 left
    timer.OnTapOutsideOfPopup();
    EXPECT_FLOAT_EQ(timer.RemainingTime(), 4.0f);
}

// The remaining-time label of the mission popups and buttons.

#include "ui/mission_timer_view.h"

#include "mission_fixture.h"

#include "ui/mission_progress_popup.h"

#include <gtest/gtest.h>

namespace loopway::test
{
TEST(MissionTimerViewFormat, WholeSecondsAsTwoDigitHoursMinutesAndSeconds)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {17 * 3600 + 59 * 60 + 58, "17:59:58"},
        {17 * 3600 + 59 * 60 + 58.9, "17:59:58"},
        {18 * 3600, "18:00:00"},
        {3600 + 61, "01:01:01"},
        {9.99, "00:00:09"},
        {0, "00:00:00"},
        {-5, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionTimerView::FormatRemainingTime(c.seconds), c.text) << c.seconds;
}

class MissionTimerViewTest : public MissionFixture
{
};

TEST_F(MissionTimerViewTest, TheLabelFollowsTheClockEveryFrameAndStopsAtZero)
{
    mState->MarkMissionReadyToUnlock(MissionId::HarmlessSpree);
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    engine::Text& label = *mProgress.Timer->mTimerLabel;
    Frames(1);
    EXPECT_EQ(label.GetText(), "18:00:00");
    mClock.Advance(2);
    Frames(1);
    EXPECT_EQ(label.GetText(), "17:59:58");
    mClock.Set(mState->TimeWhenMissionEnds().AddSeconds(-1.5));
    Frames(1);
    EXPECT_EQ(label.GetText(), "00:00:01");
    mClock.Advance(10);
    Frames(1);
    EXPECT_EQ(label.GetText(), "00:00:00");
}
} // namespace loopway::test

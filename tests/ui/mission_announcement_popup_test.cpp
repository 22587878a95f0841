// The mission announcement popup: opened only for a running mission, closed by both its buttons.

#include "ui/mission_announcement_popup.h"

#include "mission_fixture.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class MissionAnnouncementPopupTest : public MissionFixture
{
};
} // namespace

// Without an active mission the call returns false and opens nothing. Afterwards each button gets
// its own opening, so both are tested from the same starting point.
TEST_F(MissionAnnouncementPopupTest, OpensForARunningMissionAndBothButtonsCloseIt)
{
    EXPECT_FALSE(MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    EXPECT_FALSE(Popups().IsAnyPopupOpen());

    Activate(MissionStatus::ReadyToAnnounce);
    int sounds = 0;
    engine::EventConnection sound = ButtonSound::OnPlay.Add([&] { ++sounds; });
    const struct
    {
        bool ok; // else the close button
        const char* report;
    } buttons[] = {{true, "missionAnnouncementPopup/okButton"},
                   {false, "missionAnnouncementPopup/closeButton"}};
    for (const auto& b : buttons)
    {
        // Cleared for each pass, so the list holds just this opening's report followed by this
        // button's click.
        mReports.clear();
        ASSERT_TRUE(MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode::Click));
        EXPECT_TRUE(IsOpen(Popup::MissionAnnouncement));
        // The exact text can be expected in both passes because the fixture's manual clock does
        // not advance by itself.
        EXPECT_EQ(mAnnouncement.Timer->mTimerLabel->GetText(), "18:00:00");
        if (b.ok)
            mAnnouncement.Popup->OnOkButtonClicked();
        else
            mAnnouncement.Popup->OnCloseButtonClicked();
        EXPECT_FALSE(Popups().IsAnyPopupOpen());
        EXPECT_EQ(mReports, (std::vector<std::string>{"missionAnnouncementPopup:Click:challenge", b.report}));
    }
    sound.Disconnect();
    // One sound for each button; opening the popup from code plays none.
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::ReadyToAnnounce)
        << "opening it by hand marks nothing; the notification controller does";
}
} // namespace loopway::test

// The mission's entry in the notification queues: what it shows for each status in each mode, the
// status it leaves behind, and its callback once the popup has closed.

#include "ui/mission_notification_controller.h"

#include "mission_fixture.h"

#include "game/notification_queue.h"

#include <gtest/gtest.h>

#include <optional>

namespace loopway::test
{
namespace
{
class MissionNotificationControllerTest : public MissionFixture
{
  protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        // Some other popup, to open over the mission's.
        Popups().SetPopup(Popup::Store, &CreatePopupRoot(mLayer, "OtherPopup"));
    }
};
} // namespace

TEST_F(MissionNotificationControllerTest, WithoutAnActiveMissionItAnswersFalseAndNeverCallsBack)
{
    for (ShowMissionPopupMode mode :
         {ShowMissionPopupMode::ShowProgressOnce, ShowMissionPopupMode::ShowProgressUnconditionally})
    {
        MissionNotificationController controller(mode);
        int calls = 0;
        EXPECT_FALSE(controller.Show([&] { ++calls; }));
        mState->MarkMissionReadyForAnnouncement(MissionId::HarmlessSpree); // switched on, but...
        mState->SetActiveMissionId(std::nullopt);                          // ...the period is over
        EXPECT_FALSE(controller.Show([&] { ++calls; }));
        Popups().OpenPopup(Popup::MissionProgress);
        Popups().ClosePopup();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(Popups().IsAnyPopupOpen());
    }
}

TEST_F(MissionNotificationControllerTest, EachStatusShowsItsPopupOnceAndMovesOn)
{
    struct Case
    {
        MissionStatus status;
        ShowMissionPopupMode mode;
        std::optional<Popup> shown;
        MissionStatus after;
    };
    using M = ShowMissionPopupMode;
    using S = MissionStatus;
    const Case cases[] = {
        {S::ReadyToAnnounce, M::ShowProgressOnce, Popup::MissionAnnouncement, S::Announced},
        {S::ReadyToAnnounce, M::ShowProgressUnconditionally, Popup::MissionAnnouncement, S::Announced},
        {S::Announced, M::ShowProgressUnconditionally, std::nullopt, S::Announced},
        {S::ReadyToUnlock, M::ShowProgressOnce, Popup::MissionProgress, S::Unlocked},
        {S::ReadyToUnlock, M::ShowProgressUnconditionally, Popup::MissionProgress, S::Unlocked},
        {S::Unlocked, M::ShowProgressOnce, std::nullopt, S::Unlocked},
        {S::Unlocked, M::ShowProgressUnconditionally, Popup::MissionProgress, S::Unlocked},
        // A won chest left shut is offered again, and stays claimable until it is tapped.
        {S::ReadyToAwardPrice, M::ShowProgressOnce, Popup::MissionProgress, S::ReadyToAwardPrice},
        {S::ReadyToAwardPrice, M::ShowProgressUnconditionally, Popup::MissionProgress, S::ReadyToAwardPrice},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(MissionStatusName(c.status)) +
                     (c.mode == M::ShowProgressOnce ? " once" : " unconditionally"));
        Activate(c.status);
        MissionNotificationController controller(c.mode);
        int calls = 0;
        const bool showing = controller.Show([&] { ++calls; });
        EXPECT_EQ(showing, c.shown.has_value());
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), c.after);
        EXPECT_EQ(calls, 0) << "never from inside Show";
        if (!c.shown)
        {
            EXPECT_FALSE(Popups().IsAnyPopupOpen());
            continue;
        }
        ASSERT_TRUE(IsOpen(*c.shown));
        // Another popup over it and closed again is not the end of this notification.
        Popups().OpenPopup(Popup::Store);
        Popups().ClosePopup();
        EXPECT_EQ(calls, 0);
        Popups().ClosePopup();
        EXPECT_EQ(calls, 1);
        Popups().OpenPopup(*c.shown);
        Popups().ClosePopup();
        EXPECT_EQ(calls, 1) << "called back once";
    }
}

TEST_F(MissionNotificationControllerTest, InAQueueTheNextEntryWaitsForTheMissionPopup)
{
    Activate(MissionStatus::ReadyToUnlock);
    MissionNotificationController mission(ShowMissionPopupMode::ShowProgressOnce);
    MissionNotificationController again(ShowMissionPopupMode::ShowProgressOnce);
    NotificationQueue queue({&mission, &again});
    int done = 0;
    queue.ShowPendingNotifications([&] { ++done; });
    EXPECT_TRUE(IsOpen(Popup::MissionProgress));
    EXPECT_EQ(done, 0);
    Frames(1);
    mProgress.Popup->OnCloseButtonClicked();
    // Unlocked by the first showing, so the "once" entry after it has nothing left to show.
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mReports, (std::vector<std::string>{"missionProgressPopup:Auto:challenge",
                                                  "missionProgressPopup/closeButton"}));
}
} // namespace loopway::test

// The unlock announcement: SkinNotificationController opens popup SkinUnlocked for the pending skin
// and calls back once it closes; the popup shows the skin, keeps its close button hidden for 1.5 s,
// and "Use" wears the skin and clears the badge.

#include "ui/skin_unlocked_popup.h"

#include "game/notification_queue.h"
#include "skin_ui_fixture.h"
#include "ui/skin_notification_controller.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway;

namespace
{
class SkinUnlockedPopupTest : public test::SkinUiFixture
{
  protected:
    void SetUp() override
    {
        SkinUiFixture::SetUp();
        Build();
    }
    engine::SceneObject& Root() { return mPopups.Unlocked->Owner(); }
    std::string Text(const char* path)
    {
        return std::string(Root().FindChild(path)->GetComponent<engine::Text>()->GetText());
    }
};
} // namespace

TEST_F(SkinUnlockedPopupTest, NothingPendingShowsNothingAndNeverCallsBack)
{
    SkinNotificationController controller;
    int calls = 0;
    EXPECT_FALSE(controller.Show([&] { ++calls; }));
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    Frames(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(SkinUnlockedPopupTest, TheLatestUnlockIsShownAndItsCloseButtonAppearsAfterOneAndAHalfSeconds)
{
    SkinState::UnlockSkin(Skin::PotusStick);
    SkinState::UnlockSkin(Skin::RobinHood); // replaces the pending one
    SkinNotificationController controller;
    int calls = 0;
    ASSERT_TRUE(controller.Show([&] { ++calls; }));
    EXPECT_EQ(calls, 0) << "never from inside Show";
    ASSERT_TRUE(mLayer.manager->IsOpen(Popup::SkinUnlocked));
    EXPECT_FALSE(SkinState::PendingSkin().has_value()) << "taken by the opening popup";
    EXPECT_EQ(mPopups.Unlocked->PendingSkin(), Skin::RobinHood);
    EXPECT_EQ(Text("Panel/SkinName"), mSkins.SkinNames[std::size_t(Skin::RobinHood)]);
    EXPECT_EQ(Text("Panel/AchievementDescription"),
              mSkins.AchievementDescriptions[std::size_t(Skin::RobinHood)]);
    EXPECT_EQ(mPopups.Unlocked->mThumbnail->Texture(), Picture(Skin::RobinHood));

    // Hidden through the first 1.5 s of frames, shown on the frame that completes them.
    engine::SceneObject& close = mPopups.CloseButton->Owner();
    const int frames = int(std::lround(SkinUnlockedPopup::CLOSE_BUTTON_DELAY / DT));
    for (int i = 1; i < frames; ++i)
    {
        mWorld->RunFrame(DT);
        ASSERT_FALSE(close.ActiveSelf()) << "frame " << i;
    }
    mWorld->RunFrame(DT);
    EXPECT_TRUE(close.ActiveSelf());

    TapPopup(*mPopups.CloseButton);
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default) << "closing does not wear it";
    EXPECT_TRUE(SkinState::HasUnseenSkins()) << "the badge stays until the skins are looked at";

    // Nothing pending any more: the next pass shows nothing.
    EXPECT_FALSE(controller.Show([&] { ++calls; }));
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkinUnlockedPopupTest, UseWearsTheSkinClearsTheBadgeAndEndsTheQueuePass)
{
    SkinState::UnlockSkin(Skin::Pirate);
    ASSERT_TRUE(SkinState::HasUnseenSkins());
    SkinNotificationController controller;
    NotificationQueue queue({&controller});
    int completed = 0;
    queue.ShowPendingNotifications([&] { ++completed; });
    ASSERT_TRUE(mLayer.manager->IsOpen(Popup::SkinUnlocked));
    EXPECT_FALSE(mPopups.CloseButton->Owner().ActiveSelf());

    TapPopup(*mPopups.UseButton); // usable at once, before the close button shows
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Pirate);
    EXPECT_EQ(engine::Preferences::GetString(SkinState::CURRENT_SKIN_KEY), "Pirate");
    EXPECT_FALSE(SkinState::HasUnseenSkins());
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(mSounds, 1);
}

TEST_F(SkinUnlockedPopupTest, ClosingAnotherPopupOnTopDoesNotEndTheAnnouncement)
{
    SkinState::UnlockSkin(Skin::Cowboy);
    SkinNotificationController controller;
    int calls = 0;
    ASSERT_TRUE(controller.Show([&] { ++calls; }));
    mLayer.manager->OpenPopup(Popup::LockedSkinInfo);
    mLayer.manager->ClosePopup();
    EXPECT_EQ(calls, 0);
    // Back on top, it still shows the same skin and can be closed at once.
    EXPECT_EQ(mPopups.Unlocked->PendingSkin(), Skin::Cowboy);
    EXPECT_TRUE(mPopups.CloseButton->Owner().ActiveSelf());
    mLayer.manager->ClosePopup();
    EXPECT_EQ(calls, 1);
}

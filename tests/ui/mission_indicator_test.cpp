// The mission button of the title and post-run screens.

#include "ui/mission_indicator.h"

#include "mission_fixture.h"

#include "content/ui/mission_indicator_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/game_state_manager.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class MissionIndicatorTest : public MissionFixture
{
  protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        GameStateManager::ClearStateStack();
        GameStateManager::ResetToState(GameState::Title);
        engine::Canvas& screens =
            engine::CreateCanvas(*mWorld, "Screens", mWorld->Layers().Add("Screens", 10));
        mButton =
            BuildMissionIndicator(screens.Owner(), {0, 0.5f}, {140, 0},
                                  {GameState::Title, GameState::LevelSuccessful, GameState::LevelFailed});
    }
    void TearDown() override
    {
        GameStateManager::ClearStateStack();
        MissionFixture::TearDown();
    }
    bool HolderShown() const { return mButton.Indicator->mHolder->ActiveSelf(); }
    MissionIndicatorLayout mButton;
};
} // namespace

TEST_F(MissionIndicatorTest, ShownOnTheTitleAndPostRunScreensWhileAMissionRuns)
{
    EXPECT_FALSE(HolderShown()) << "no mission yet";
    mState->MarkMissionReadyForAnnouncement(MissionId::HarmlessSpree);
    EXPECT_TRUE(HolderShown());
    const struct
    {
        GameState state;
        bool shown;
    } cases[] = {
        {GameState::InGame, false},         {GameState::LevelSuccessful, true},
        {GameState::LevelSelection, false}, {GameState::LevelFailed, true},
        {GameState::SkinSelection, false},  {GameState::Title, true},
    };
    for (const auto& c : cases)
    {
        GameStateManager::ResetToState(c.state);
        EXPECT_EQ(HolderShown(), c.shown) << int(c.state);
    }
    mState->SetActiveMissionId(std::nullopt);
    EXPECT_FALSE(HolderShown()) << "the period ended";
}

TEST_F(MissionIndicatorTest, ThePictureAndTheClickFollowTheStatus)
{
    const struct
    {
        MissionStatus status;
        bool announcedPicture;
        std::optional<Popup> opens;
    } cases[] = {
        {MissionStatus::ReadyToAnnounce, true, Popup::MissionAnnouncement},
        {MissionStatus::Announced, true, Popup::MissionAnnouncement},
        {MissionStatus::ReadyToUnlock, false, Popup::MissionProgress},
        {MissionStatus::Unlocked, false, Popup::MissionProgress},
        {MissionStatus::ReadyToAwardPrice, false, Popup::MissionProgress},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(MissionStatusName(c.status)));
        Activate(c.status);
        mReports.clear();
        const engine::Image& image = *mButton.Indicator->mImage;
        EXPECT_EQ(image.Sprite(), c.announcedPicture ? mButton.Indicator->mImageAnnounced
                                                     : mButton.Indicator->mImageUnlocked);
        mButton.Indicator->OnClick();
        ASSERT_TRUE(IsOpen(*c.opens));
        const std::string location =
            *c.opens == Popup::MissionProgress ? "missionProgressPopup" : "missionAnnouncementPopup";
        EXPECT_EQ(mReports, std::vector<std::string>{location + ":Click:challenge"});
        Popups().ClosePopup();
    }
}
} // namespace loopway::test

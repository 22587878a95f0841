// The post-run screen after real runs of the fixture levels: texts and symbols per outcome, the start
// button's mode, the difficult tag's blink and the statistics button's place.

#include "screens_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/notification_controller.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
class CountingController final : public NotificationController
{
  public:
    int Asked = 0;
    bool Show(NotificationCallback) override
    {
        ++Asked;
        return false;
    }
};

class PostGameRunScreenTest : public test::ScreensFixture
{
  protected:
    PostGameRunScreen& Screen() { return *mPostRun.Screen; }
    void Win()
    {
        mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
        ASSERT_TRUE(
            RunUntil([] { return GameStateManager::GetTopLevelState() == GameState::LevelSuccessful; }, 60));
    }
    /// A lost run as the outcome handler ends it: the state becomes LevelFailed over the same level.
    void Fail()
    {
        ProfileState::SetCurrentLevel(SPIKE_LEVEL);
        mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
        Frames(10);
        mController->StopLevel();
        GameStateManager::SetState(GameState::LevelFailed);
        Frame();
    }
};

/// The fixture levels, the second one marked difficult.
std::optional<std::string> DifficultSecondLevel(const std::string& name)
{
    if (name != "level_info")
        return test::ReadFixtureLevel(name);
    return std::string(R"({"levels": [
        {"narrative": "A clear road", "radius": 0.7, "shapeColor": ["#5ED3F3", "#3A7BD5"], "shapeShadowColor": "#0B1E4A66"},
        {"narrative": "One spike", "radius": 0.75, "shapeColor": ["#FFB46B", "#FF5E62"], "shapeShadowColor": "#5A101066",
         "difficulty": "difficult"}]})");
}
} // namespace

TEST_F(PostGameRunScreenTest, HiddenUntilARunEnds)
{
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    EXPECT_EQ(Screen().Player(), nullptr);
}

TEST_F(PostGameRunScreenTest, AfterASuccessItShowsTheNextLevelWithTheNextSymbolAndStartsANewRun)
{
    Win();
    ASSERT_TRUE(Screen().Owner().ActiveInHierarchy());
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
    EXPECT_EQ(Screen().mLevelNarrative->GetText(), "One spike");
    EXPECT_TRUE(Screen().mNext->IsEnabled());
    EXPECT_FALSE(Screen().mRetry->IsEnabled());
    EXPECT_TRUE(Screen().mBubbles->ActiveSelf());
    EXPECT_TRUE(Screen().mRays->ActiveSelf());
    ASSERT_NE(Screen().Player(), nullptr);
    EXPECT_EQ(Screen().Player()->GetTransform().Parent(), &Screen().mStartLevelButton->GetTransform());
    // The next level's colours are already in place.
    EXPECT_EQ(Screen().mLevelMap->GetColor(), mContext->Colors().Color1());
    EXPECT_EQ(Screen().mCurrentLevel->GetColor(), mContext->Colors().Color2());

    TakeEvents();
    mPostRun.StartButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelSuccessScreen:startLevelButton"));
    EXPECT_TRUE(Saw("startButton:New"));
    Frame();
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    EXPECT_EQ(Screen().Player(), nullptr) << "hiding destroys the figure";
}

TEST_F(PostGameRunScreenTest, AfterAFailureItShowsTheSameLevelWithTheRetrySymbolAndRetries)
{
    Fail();
    ASSERT_TRUE(Screen().Owner().ActiveInHierarchy());
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
    EXPECT_TRUE(Screen().mRetry->IsEnabled());
    EXPECT_FALSE(Screen().mNext->IsEnabled());
    EXPECT_FALSE(Screen().mBubbles->ActiveSelf());
    EXPECT_FALSE(Screen().mRays->ActiveSelf());
    EXPECT_NE(Screen().Player(), nullptr);

    TakeEvents();
    mPostRun.StartButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelFailedScreen:startLevelButton"));
    EXPECT_TRUE(Saw("startButton:Retry"));
    EXPECT_TRUE(Saw("started:Retry"));
}

TEST_F(PostGameRunScreenTest, ADifficultLevelBlinksItsTagAndMovesTheStatisticsButtonRight)
{
    LevelData::ResetInstance(&DifficultSecondLevel);
    Screen().mHasStatisticsForLevel = [](int level) { return level == 1; };
    ProfileState::SetCurrentLevel(1);
    GameStateManager::ResetToState(GameState::LevelFailed);
    Frame();

    engine::SceneObject& stats = Screen().mStatisticsButton->Owner();
    EXPECT_TRUE(Screen().mDifficultTag->Owner().ActiveSelf());
    EXPECT_EQ(stats.GetTransform().Parent(), &Screen().mStatisticsButtonHolderRight->Owner().GetTransform());
    EXPECT_TRUE(stats.ActiveSelf());
    // On for 0.6 s, off for 0.4 s.
    const struct
    {
        float seconds;
        float alpha;
    } blink[] = {{0.3f, 1}, {0.4f, 0}, {0.25f, 0}, {0.1f, 1}, {0.5f, 1}};
    for (const auto& step : blink)
    {
        Seconds(step.seconds);
        EXPECT_EQ(Screen().mDifficultTag->GetColor().a, step.alpha) << "phase " << Screen().BlinkPhase();
    }

    ProfileState::SetCurrentLevel(0);
    EXPECT_FALSE(Screen().mDifficultTag->Owner().ActiveSelf());
    EXPECT_EQ(stats.GetTransform().Parent(), &Screen().mStatisticsButtonHolderCenter->Owner().GetTransform());
    EXPECT_FALSE(stats.ActiveSelf()) << "no statistics for this level";

    TakeEvents();
    mPostRun.StatisticsButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelFailedScreen:statisticsButton"));
}

TEST_F(PostGameRunScreenTest, ComingBackFromTheLevelSelectorReplaysTheFigureAndRunsTheQueueAgain)
{
    CountingController controller;
    Screen().SetFailureNotificationControllers({&controller});
    Fail();
    EXPECT_EQ(controller.Asked, 1);
    engine::SceneObject* firstFigure = Screen().Player();
    ASSERT_NE(firstFigure, nullptr);

    mPostRun.LevelSelectButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelFailedScreen:levelSelectButton"));
    GameStateManager::PushState(GameState::LevelSelection);
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    EXPECT_EQ(Screen().Player(), nullptr);
    Frame();
    GameStateManager::PopState();
    EXPECT_TRUE(Screen().Owner().ActiveSelf());
    EXPECT_NE(Screen().Player(), nullptr);
    EXPECT_EQ(controller.Asked, 2);
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
}

/*
 * Drives the static state stack through its set, push, pop, reset and clear operations and
 * compares both the stack and the notifications sent. The stack and its change event are shared by
 * the whole process, so the fixture empties the stack around each test and removes its own
 * listener. States heard by that listener gather in a vector, which the tests drain between steps.
 */
#include "game/game_state_manager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;

namespace
{
class GameStateManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GameStateManager::ClearStateStack();
        mHandle = GameStateManager::OnStateChanged.Add([this](GameState s) { mHeard.push_back(s); });
    }
    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(mHandle);
        GameStateManager::ClearStateStack();
    }
    // Hands over what was heard so far and leaves the vector empty, so the next expectation covers
    // only later notifications.
    std::vector<GameState> Take() { return std::exchange(mHeard, {}); }

    std::vector<GameState> mHeard;
    engine::EventHandle mHandle;
};
using S = GameState;
} // namespace

TEST_F(GameStateManagerTest, MainFlowReplacesTheTopAndSkipsRepeats)
{
    GameStateManager::ResetToState(S::Title);
    GameStateManager::SetState(S::InGame);
    GameStateManager::SetState(S::InGame); // a revive: already on top, no notification
    GameStateManager::SetState(S::LevelFailed);
    EXPECT_EQ(Take(), (std::vector<S>{S::Title, S::InGame, S::LevelFailed}));
    EXPECT_EQ(GameStateManager::States(), (std::vector<S>{S::LevelFailed}));
}

TEST_F(GameStateManagerTest, OverlaysPushAndPopBackToTheScreenBelow)
{
    GameStateManager::ResetToState(S::LevelSuccessful);
    Take();
    GameStateManager::PushState(S::LevelSelection);
    GameStateManager::PopState();
    // A pop notifies with the state it uncovers, here LevelSuccessful, not with the one it
    // removed.
    EXPECT_EQ(Take(), (std::vector<S>{S::LevelSelection, S::LevelSuccessful}));
    GameStateManager::PushState(S::SkinSelection);
    GameStateManager::PushState(S::SkinSelection); // push always notifies
    EXPECT_EQ(Take(), (std::vector<S>{S::SkinSelection, S::SkinSelection}));
}

TEST_F(GameStateManagerTest, ResetGivesOneNotificationAndClearGivesNone)
{
    GameStateManager::ResetToState(S::LevelFailed);
    GameStateManager::PushState(S::LevelSelection);
    Take();
    GameStateManager::ResetToState(S::Title);
    // The stack was two deep, yet only the new state is announced, not one notification for each
    // state dropped.
    EXPECT_EQ(Take(), (std::vector<S>{S::Title}));
    EXPECT_EQ(GameStateManager::States(), (std::vector<S>{S::Title}));
    GameStateManager::ClearStateStack();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(GameStateManager::States().empty());
}

TEST_F(GameStateManagerTest, ListenersInSubscriptionOrderTwiceIfAddedTwiceNotAfterRemoval)
{
    std::vector<int> order;
    auto a = GameStateManager::OnStateChanged.Add([&](GameState) { order.push_back(1); });
    auto b = GameStateManager::OnStateChanged.Add([&](GameState) { order.push_back(2); });
    auto a2 = GameStateManager::OnStateChanged.Add([&](GameState) { order.push_back(1); });
    GameStateManager::ResetToState(S::Title);
    GameStateManager::OnStateChanged.Remove(a);
    GameStateManager::OnStateChanged.Remove(a2);
    GameStateManager::SetState(S::InGame);
    // These listeners hold a reference to the local vector, so none may stay in the static event
    // after the test ends.
    GameStateManager::OnStateChanged.Remove(b);
    // Title reaches a, b and a2, giving 1, 2, 1; after both removals InGame reaches only b, giving
    // the last 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(GameStateManagerTest, EmptyStackMisuseFailsLoudly)
{
    EXPECT_DEATH(GameStateManager::PopState(), "empty state stack");
    EXPECT_DEATH(GameStateManager::SetState(S::InGame), "empty state stack");
    EXPECT_DEATH(GameStateManager::GetTopLevelState(), "empty state stack");
    // The death checks run their statement in a child process, so the stack here is still empty
    // and needs one state before the last-state check can be tried.
    GameStateManager::ResetToState(S::Title);
    EXPECT_DEATH(GameStateManager::PopState(), "would remove the last state");
}

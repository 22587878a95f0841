/*
 * Edits one shared stack of screen states and announces the new top, except after a bare clear.
 * The stack starts empty, so PushState() or ResetToState() has to come before a pop, a replacement
 * or a query.
 */
#include "game/game_state_manager.h"

#include "engine/core/assert.h"

namespace loopway
{
void GameStateManager::PushState(GameState state)
{
    mStateStack.push_back(state);
    NotifyStateChanged();
}

void GameStateManager::PopState()
{
    LOOPWAY_ASSERT(!mStateStack.empty(), "PopState() on an empty state stack");
    LOOPWAY_ASSERT(mStateStack.size() > 1,
                   "PopState() would remove the last state; pop only an overlay that was pushed");
    mStateStack.pop_back();
    NotifyStateChanged();
}

void GameStateManager::SetState(GameState state)
{
    LOOPWAY_ASSERT(!mStateStack.empty(), "SetState() on an empty state stack; start with ResetToState()");
    if (mStateStack.back() == state)
        return;
    mStateStack.back() = state;
    NotifyStateChanged();
}

void GameStateManager::ResetToState(GameState state)
{
    // Clearing is silent, so listeners hear only of the state pushed next.
    ClearStateStack();
    PushState(state);
}

void GameStateManager::ClearStateStack()
{
    mStateStack.clear();
}

GameState GameStateManager::GetTopLevelState()
{
    LOOPWAY_ASSERT(!mStateStack.empty(), "GetTopLevelState() on an empty state stack");
    return mStateStack.back();
}

void GameStateManager::NotifyStateChanged()
{
    // Without listeners the top is not read, so an empty stack does not reach the assert here.
    if (OnStateChanged.Count() > 0)
        OnStateChanged.Raise(GetTopLevelState());
}
} // namespace loopway

#pragma once
// The one global screen state, as a stack whose top is the current state. Screens do not tell each
// other what is showing; each listens to OnStateChanged and follows the new top. The main flow
// replaces the top entry (SetState); the overlays (level and skin selection) are pushed over the
// screen that opened them and popped to return to it.
//
// OnStateChanged: raised with the new top after each change, synchronously inside the call, to
// listeners in subscription order. A listener may be told the state it already shows (after a pop).

#include "engine/core/event.h"

#include <vector>

namespace loopway
{
/// Values are fixed: other tables are indexed by them.
enum class GameState : int
{
    Title = 0,
    InGame = 1,
    LevelSuccessful = 2,
    LevelFailed = 3,
    LevelSelection = 4,
    SkinSelection = 5,
};

class GameStateManager
{
  public:
    /// Puts `state` on top; always notifies.
    static void PushState(GameState state);
    /// Removes the top (an overlay that was pushed); notifies with the new top. Asserts when that
    /// would leave the stack empty.
    static void PopState();
    /// Replaces the top by `state` (same depth) and notifies; nothing when `state` is already on top.
    static void SetState(GameState state);
    /// Empties the stack and pushes `state`: exactly one notification.
    static void ResetToState(GameState state);
    /// Empties the stack; no notification.
    static void ClearStateStack();
    /// The current state; asserts on an empty stack.
    static GameState GetTopLevelState();
    /// Raises OnStateChanged with the top when anybody listens.
    static void NotifyStateChanged();

    /// The stack, bottom first.
    static const std::vector<GameState>& States() { return mStateStack; }

    static inline engine::Event<GameState> OnStateChanged;

  private:
    static inline std::vector<GameState> mStateStack;
};
} // namespace loopway

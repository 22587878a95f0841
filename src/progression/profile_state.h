#pragma once
// The player's place in the game: the level the next regular run plays and the best level reached.
// A static holder that caches nothing: every read goes to the preference store. A stored value
// outside [0, MAX_STORED_LEVEL] (only a damaged store holds one) reads as 0 with one warning and is
// left in the store; otherwise it never clamps: callers decide all level arithmetic.

#include "engine/core/event.h"
#include "game/preference_keys.h"

namespace loopway
{
class ProfileState
{
  public:
    static constexpr std::string_view CURRENT_LEVEL_KEY = PreferenceKeys::CURRENT_LEVEL;
    static constexpr std::string_view BEST_LEVEL_KEY = PreferenceKeys::BEST_LEVEL;
    /// Far past any level list; keeps "level + 1" arithmetic clear of overflow.
    static constexpr int MAX_STORED_LEVEL = 1'000'000;

    /// Zero-based index of the level the next regular run plays (stored, default 0).
    static int CurrentLevel();
    /// Stores v if it differs, raises OnCurrentLevelChanged, then raises BestLevel to v if lower
    /// (so OnCurrentLevelChanged always comes before the OnBestLevelChanged it causes).
    static void SetCurrentLevel(int v);

    /// Highest level index CurrentLevel has reached; the level count once the game was completed.
    static int BestLevel();
    /// Stores v and raises OnBestLevelChanged, also when v is not higher.
    static void SetBestLevel(int v);

    /// Raised after CurrentLevel was stored with a new value; listeners run in subscription order.
    static inline engine::Event<> OnCurrentLevelChanged;
    /// Raised after every store of BestLevel.
    static inline engine::Event<> OnBestLevelChanged;
};
} // namespace loopway

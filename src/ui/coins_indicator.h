#pragma once
// CoinsIndicator: the coin balance, and the way into the store from the screen it is on. Hidden in
// the level and skin selectors.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"
#include "game/shop_utils.h"

namespace loopway
{
namespace engine
{
class Image;
class Text;
} // namespace engine
class CoinManager;
class LevelColors;
class Scene;

class CoinsIndicator final : public engine::Cloneable<CoinsIndicator, engine::Behaviour>
{
  public:
    // --- Editor-set ---------------------------------------------------------------------------------
    engine::Text* mCoinsText = nullptr;
    engine::Image* mCoinsImage = nullptr;

    CoinsIndicator() = default;
    /// A clone keeps the editor-set references and has no listeners.
    CoinsIndicator(const CoinsIndicator& other)
        : Cloneable(other), mCoinsText(other.mCoinsText), mCoinsImage(other.mCoinsImage)
    {
    }
    ~CoinsIndicator() override;

    /// Where the store is entered from in each state.
    static StoreEntryLocation GetStoreEntryLocationForState(GameState state);
    /// Shown in every state but the level and skin selectors.
    static bool IsVisibleIn(GameState state);

    /// Takes LevelColors from the scene; follows colours, the coin balance and the game state.
    void Init(Scene& scene);
    /// The balance as decimal text.
    void UpdateCoinsView();
    /// Bound to the coins button: opens the store from the current screen.
    void OnCoinsButtonClicked();

    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    StoreEntryLocation EntryLocation() const { return mStoreEntryLocation; }

  private:
    void OnStateChanged(GameState state);
    void OnColorsChanged();
    void Unsubscribe();

    StoreEntryLocation mStoreEntryLocation = StoreEntryLocation::MainScreen;
    LevelColors* mLevelColors = nullptr;
    CoinManager* mCoinManager = nullptr;
    engine::EventHandle mColorsHandle, mCoinsHandle, mStateHandle;
};
} // namespace loopway

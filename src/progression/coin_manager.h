#pragma once
// The coin balance, the game's only currency. One per game scene, reachable as Instance(); the
// balance is loaded once when the behaviour awakes and stored on every change. Adding and spending
// are both SetTotalCoins(TotalCoins() +/- amount); the balance never goes below 0.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/preference_keys.h"

namespace loopway
{
class CoinManager final : public engine::Cloneable<CoinManager, engine::Behaviour>
{
  public:
    static constexpr int INITIAL_COIN_COUNT = 5;
    static constexpr std::string_view TOTAL_COINS_KEY = PreferenceKeys::TOTAL_COINS;

    CoinManager() = default;
    /// A clone starts with no listeners; the balance is reloaded when it awakes.
    CoinManager(const CoinManager& other) : Cloneable(other) {}
    ~CoinManager() override;

    /// The live CoinManager; asserts when there is none.
    static CoinManager& Instance();
    /// The live CoinManager, or null.
    static CoinManager* TryInstance() { return smInstance; }

    /// Becomes Instance and loads the balance (default INITIAL_COIN_COUNT).
    void Awake() override;
    void OnDestroy() override;

    int TotalCoins() const { return mTotalCoins; }
    /// The balance becomes max(0, v); when that differs from before it is stored and
    /// OnTotalCoinsChanged(balance) is raised, otherwise nothing happens.
    void SetTotalCoins(int v);
    bool CanAfford(int coinsNeeded) const { return mTotalCoins >= coinsNeeded; }

    /// Raised with the new balance after it changed; listeners run in subscription order.
    engine::Event<int> OnTotalCoinsChanged;

  private:
    void Register();
    void Unregister();

    int mTotalCoins = INITIAL_COIN_COUNT; // never negative
    static inline CoinManager* smInstance = nullptr;
};
} // namespace loopway

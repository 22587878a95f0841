#include "progression/coin_manager.h"

#include "engine/core/assert.h"
#include "engine/prefs/preferences.h"

#include <algorithm>

namespace loopway
{
CoinManager::~CoinManager()
{
    Unregister();
}

CoinManager& CoinManager::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr,
                   "CoinManager::Instance() called before a CoinManager awoke in the scene");
    return *smInstance;
}

void CoinManager::Awake()
{
    Register();
    // A tampered negative balance reads as 0; the stored value is only rewritten by the next change.
    mTotalCoins = std::max(0, engine::Preferences::GetInt(TOTAL_COINS_KEY, INITIAL_COIN_COUNT));
}

void CoinManager::OnDestroy()
{
    Unregister();
}

void CoinManager::SetTotalCoins(int v)
{
    // Compared after clamping: spending from an empty balance changes nothing and raises nothing.
    const int clamped = std::max(0, v);
    if (clamped == mTotalCoins)
        return;
    mTotalCoins = clamped;
    engine::Preferences::SetInt(TOTAL_COINS_KEY, mTotalCoins);
    OnTotalCoinsChanged.Raise(mTotalCoins);
}

void CoinManager::Register()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second CoinManager awoke while another is live; the game scene holds exactly one");
    smInstance = this;
}

void CoinManager::Unregister()
{
    if (smInstance == this)
        smInstance = nullptr;
}
} // namespace loopway

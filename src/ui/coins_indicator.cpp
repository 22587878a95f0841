#include "ui/coins_indicator.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/coin_manager.h"
#include "render/level_colors.h"
#include "ui/store_popup.h"

#include <string>

namespace loopway
{
CoinsIndicator::~CoinsIndicator()
{
    Unsubscribe();
}

void CoinsIndicator::References(engine::ReferenceVisitor& refs)
{
    refs(mCoinsText, mCoinsImage, mCoinManager);
}

StoreEntryLocation CoinsIndicator::GetStoreEntryLocationForState(GameState state)
{
    switch (state)
    {
    case GameState::Title:
        return StoreEntryLocation::MainScreen;
    case GameState::InGame:
        return StoreEntryLocation::GameScreen;
    case GameState::LevelSuccessful:
    case GameState::LevelFailed:
        return StoreEntryLocation::PostGameRunScreen;
    default:
        return StoreEntryLocation::MainScreen;
    }
}

bool CoinsIndicator::IsVisibleIn(GameState state)
{
    return state != GameState::LevelSelection && state != GameState::SkinSelection;
}

void CoinsIndicator::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mLevelColors == nullptr, "CoinsIndicator::Init called twice");
    mLevelColors = &scene.GetObject<LevelColors>();
    mColorsHandle = mLevelColors->OnColorsChanged.Add([this] { OnColorsChanged(); });
    mCoinManager = &CoinManager::Instance();
    mCoinsHandle = mCoinManager->OnTotalCoinsChanged.Add([this](int) { UpdateCoinsView(); });
    mStateHandle = GameStateManager::OnStateChanged.Add([this](GameState state) { OnStateChanged(state); });
    UpdateCoinsView();
}

void CoinsIndicator::UpdateCoinsView()
{
    if (mCoinsText && mCoinManager)
        mCoinsText->SetText(std::to_string(mCoinManager->TotalCoins()));
}

void CoinsIndicator::OnStateChanged(GameState state)
{
    Owner().SetActive(IsVisibleIn(state));
    mStoreEntryLocation = GetStoreEntryLocationForState(state);
}

void CoinsIndicator::OnColorsChanged()
{
    if (mCoinsImage)
        mCoinsImage->SetColor(mLevelColors->Color2());
}

void CoinsIndicator::OnCoinsButtonClicked()
{
    ButtonSound::Play();
    StorePopup::Open(mStoreEntryLocation);
    UiEventDispatcher::NotifyButtonClick("hud", "coinsButton");
}

void CoinsIndicator::OnDestroy()
{
    Unsubscribe();
}

void CoinsIndicator::Unsubscribe()
{
    if (!mLevelColors)
        return;
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    // The coin manager may have gone first at shutdown.
    if (CoinManager::TryInstance() == mCoinManager && mCoinManager)
        mCoinManager->OnTotalCoinsChanged.Remove(mCoinsHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mLevelColors = nullptr;
    mCoinManager = nullptr;
}
} // namespace loopway

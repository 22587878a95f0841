/*
 * Offers to continue a run for a watched video or for coins, and raises the outcome as a static
 * event. Show stores the mode in a static that the reports read, then opens the popup;
 * OnPopupOpened resets the countdown of the close button, which Update runs down. The coin path
 * either pays at once or opens the store and checks the balance again when the store closes.
 */
#include "ui/revive_popup.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui_event_dispatcher.h"
#include "progression/coin_manager.h"
#include "progression/revive_state.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "game/popup_manager.h"
#include "ui/store_popup.h"

namespace loopway
{
// Only the references are copied; the handles and the waiting flag start at their defaults, so a
// clone never removes the original's listeners.
RevivePopup::RevivePopup(const RevivePopup& other)
    : Cloneable(other), mCloseButton(other.mCloseButton), mCoinsRequiredText(other.mCoinsRequiredText),
      rvButton(other.rvButton)
{
}

RevivePopup::~RevivePopup()
{
    Unsubscribe();
}

void RevivePopup::References(engine::ReferenceVisitor& refs)
{
    refs(mCloseButton, mCoinsRequiredText, rvButton);
}

void RevivePopup::Awake()
{
    mRvAvailabilityHandle = RvService::OnRvAvailabilityChanged.Add([this] { RefreshRvButton(); });
}

void RevivePopup::OnDestroy()
{
    Unsubscribe();
}

void RevivePopup::Unsubscribe()
{
    RvService::OnRvAvailabilityChanged.Remove(mRvAvailabilityHandle);
    mRvAvailabilityHandle = {};
    // Runs from OnDestroy and again from the destructor, when the popup manager may be gone; the
    // cleared flag keeps a second run away from it.
    if (mIsAwaitingStore && PopupManager::TryInstance())
        PopupManager::Instance().OnPopupClosed.Remove(mPopupClosedHandle);
    mIsAwaitingStore = false;
}

std::string RevivePopup::GetMissionType()
{
    return smReviveMode == ReviveMode::Regular ? "Regular" : "Challenge";
}

RvInfo RevivePopup::MakeRvInfo()
{
    RvInfo info;
    info.location = LOCATION;
    info.origin = "gameScene";
    info.type = "revive";
    info.isRvAvailable = RvService::Instance().IsRvAvailable();
    info.hardCurrencyCollected = 0;
    info.missionType = GetMissionType();
    return info;
}

void RevivePopup::Show(ReviveMode reviveMode)
{
    // Set first, because GetMissionType on the next line reads it.
    smReviveMode = reviveMode;
    UiEventDispatcher::NotifyPopupOpen(LOCATION, PopupOpenMode::Auto, GetMissionType());
    PopupManager::Instance().OpenPopup(reviveMode == ReviveMode::MissionUntimed ? Popup::MissionRevive
                                                                                : Popup::Revive);
}

// --- Opening and every frame --------------------------------------------------------------------------

void RevivePopup::OnPopupOpened()
{
    mRemainingTimeUntilCloseButtonAppearance = CLOSE_BUTTON_DELAY;
    if (mCoinsRequiredText)
        mCoinsRequiredText->SetText(std::to_string(ReviveState::Instance().RequiredCoins()));
    RefreshRvButton();
    UpdateCloseButton();
    RvService::NotifyRvImpression(MakeRvInfo());
}

void RevivePopup::Update()
{
    UpdateCloseButton();
}

void RevivePopup::UpdateCloseButton()
{
    // Clamped at 0, so a value below FLT_MIN means the delay has run out: with 0.01 s left, a
    // 0.016 s frame gives 0 and the button shows.
    mRemainingTimeUntilCloseButtonAppearance =
        std::max(0.0f, mRemainingTimeUntilCloseButtonAppearance - engine::Time::DeltaTime());
    if (mCloseButton)
        mCloseButton->SetActive(mRemainingTimeUntilCloseButtonAppearance < FLT_MIN);
}

void RevivePopup::RefreshRvButton()
{
    if (rvButton)
        rvButton->SetInteractable(RvService::Instance().IsRvAvailable());
}

// --- Buttons ------------------------------------------------------------------------------------------

void RevivePopup::OnReviveButtonClicked()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "continueButton", GetMissionType(), std::string());
    PopupManager::Instance().ClosePopup();
    // Availability can change while the offer is open; without a video the offer still ends, with
    // Stop.
    if (!RvService::Instance().IsRvAvailable())
    {
        NotifyReviveResult(ReviveResult::Stop);
        return;
    }
    // The callback captures nothing, so it does not depend on this popup, which has already been
    // told to close.
    RvService::Instance().ShowRv(
        MakeRvInfo(),
        [](bool isSuccess) { NotifyReviveResult(isSuccess ? ReviveResult::Revive : ReviveResult::Stop); });
}

void RevivePopup::OnCoinReviveClicked()
{
    if (CoinManager::Instance().CanAfford(ReviveState::Instance().RequiredCoins()))
    {
        ButtonSound::Play();
        UiEventDispatcher::NotifyButtonClick(LOCATION, "continueCoinsButton", GetMissionType(),
                                             std::string());
        ReviveWithCoins();
        return;
    }
    PopupManager& popups = PopupManager::Instance();
    // A second press while waiting replaces the handler, so one closing of the store cannot pay
    // twice.
    if (mIsAwaitingStore)
        popups.OnPopupClosed.Remove(mPopupClosedHandle);
    mPopupClosedHandle = popups.OnPopupClosed.Add([this](Popup popup) { OnStoreClosed(popup); });
    mIsAwaitingStore = true;
    // Opening the store hides this popup: its timers stop where they are until it is on top again.
    StorePopup::Open(StoreEntryLocation::CoinsForRevive);
}

// Closings of other popups are ignored and the wait goes on. If the coins are still too few after
// the store, no result is raised and the offer stays open.
void RevivePopup::OnStoreClosed(Popup popup)
{
    if (popup != Popup::Store)
        return;
    PopupManager::Instance().OnPopupClosed.Remove(mPopupClosedHandle);
    mIsAwaitingStore = false;
    if (CoinManager::Instance().CanAfford(ReviveState::Instance().RequiredCoins()))
        ReviveWithCoins();
}

// Callers must have checked CanAfford, since the price is subtracted unchecked: 120 coins at a
// price of 100 leave 20.
void RevivePopup::ReviveWithCoins()
{
    CoinManager& coins = CoinManager::Instance();
    coins.SetTotalCoins(coins.TotalCoins() - ReviveState::Instance().RequiredCoins());
    NotifyReviveResult(ReviveResult::CoinsRevive);
    PopupManager::Instance().ClosePopup();
}

void RevivePopup::OnCloseButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton", GetMissionType(), std::string());
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    NotifyReviveResult(ReviveResult::Stop);
}

bool RevivePopup::OnHardwareBackButtonClicked()
{
    // Unlike the close button, this makes no ClosePopup call: returning true leaves that to the
    // manager.
    NotifyReviveResult(ReviveResult::Stop);
    return true;
}
} // namespace loopway

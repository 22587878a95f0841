#include "ui/skip_level_popup.h"

#include "engine/core/assert.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/shop_utils.h"
#include "game/ui_event_dispatcher.h"
#include "progression/countdown_timer_controller.h"
#include "progression/skip_level_controller.h"
#include "ui/store_popup.h"

#include <string>

namespace loopway
{
SkipLevelPopup::SkipLevelPopup(const SkipLevelPopup& other) : Cloneable(other), mPriceText(other.mPriceText)
{
}

SkipLevelPopup::~SkipLevelPopup()
{
    StopAwaitingStore();
}

void SkipLevelPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mPriceText);
}

void SkipLevelPopup::Awake()
{
    if (mPriceText)
        mPriceText->SetText(std::to_string(SkipLevelController::REQUIRED_COIN_COUNT));
}

void SkipLevelPopup::OnDestroy()
{
    StopAwaitingStore();
}

void SkipLevelPopup::Show()
{
    UiEventDispatcher::NotifyPopupOpen(LOCATION, PopupOpenMode::Auto);
    PopupManager::Instance().OpenPopup(Popup::SkipLevel);
    SkipLevelController::Instance().MarkSkipOffered();
}

void SkipLevelPopup::ClosePopup()
{
    PopupManager::Instance().ClosePopup();
}

void SkipLevelPopup::OnSkipLevelButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "skipLevelButton");
    ButtonSound::Play();
    SkipLevelController& controller = SkipLevelController::Instance();
    if (controller.CanSkip())
    {
        controller.SkipLevel();
        ClosePopup();
        return;
    }
    StopAwaitingStore();
    mPopupClosedHandle =
        PopupManager::Instance().OnPopupClosed.Add([this](Popup popup) { OnStoreClosed(popup); });
    mIsAwaitingStore = true;
    StorePopup::Open(StoreEntryLocation::CoinsForSkipLevel);
}

void SkipLevelPopup::OnStoreClosed(Popup popup)
{
    if (popup != Popup::Store)
        return;
    StopAwaitingStore();
    SkipLevelController& controller = SkipLevelController::Instance();
    // Bought enough: the skip the player asked for happens now; otherwise the offer stays.
    if (controller.CanSkip())
    {
        controller.SkipLevel();
        ClosePopup();
    }
}

void SkipLevelPopup::StopAwaitingStore()
{
    if (!mIsAwaitingStore)
        return;
    if (PopupManager* popups = PopupManager::TryInstance())
        popups->OnPopupClosed.Remove(mPopupClosedHandle);
    mIsAwaitingStore = false;
}

void SkipLevelPopup::OnCloseButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
    ButtonSound::Play();
    ClosePopup();
}

SkipLevelCountdownMediator::SkipLevelCountdownMediator(const SkipLevelCountdownMediator& other)
    : Cloneable(other), mCountdownTimer(other.mCountdownTimer), mSkipLevelPopup(other.mSkipLevelPopup)
{
}

SkipLevelCountdownMediator::~SkipLevelCountdownMediator()
{
    Unsubscribe();
}

void SkipLevelCountdownMediator::References(engine::ReferenceVisitor& refs)
{
    refs(mCountdownTimer, mSkipLevelPopup, mSubscribedTimer);
}

void SkipLevelCountdownMediator::Awake()
{
    LOOPWAY_ASSERT(mCountdownTimer != nullptr,
                   "SkipLevelCountdownMediator: set mCountdownTimer before it awakes");
    mSubscribedTimer = mCountdownTimer;
    mExpiredHandle = mCountdownTimer->OnTimeExpired.Add([] { SkipLevelPopup::ClosePopup(); });
}

void SkipLevelCountdownMediator::OnDestroy()
{
    Unsubscribe();
}

void SkipLevelCountdownMediator::Unsubscribe()
{
    if (mSubscribedTimer)
        mSubscribedTimer->OnTimeExpired.Remove(mExpiredHandle);
    mSubscribedTimer = nullptr;
}
} // namespace loopway

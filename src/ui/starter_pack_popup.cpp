#include "ui/starter_pack_popup.h"

#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/timer_lock.h"
#include "services/iap_service.h"
#include "ui/starter_pack.h"

#include <cmath>

namespace loopway
{
void StarterPackPopup::Show(PopupOpenMode openMode)
{
    StarterPack::MarkNotificationShown();
    PopupManager::Instance().OpenPopup(Popup::StarterPack);
    UiEventDispatcher::NotifyPopupOpen(LOCATION, openMode);
    OnStarterPackEntered.Raise();
}

void StarterPackPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mPriceLabel);
}

void StarterPackPopup::OnPopupOpened()
{
    if (mPriceLabel)
        mPriceLabel->SetText(IapService::Instance().GetItemPrice(IapItem::StarterPack));
}

void StarterPackPopup::OnBuyButtonClicked()
{
    OnStarterPackItemClicked.Raise();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "buyButton");
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    IapService::Instance().InitiatePurchase(IapItem::StarterPack);
}

void StarterPackPopup::OnCloseButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
}

StarterPackIndicator::~StarterPackIndicator()
{
    Unsubscribe();
}

void StarterPackIndicator::Awake()
{
    mStateHandle = GameStateManager::OnStateChanged.Add(
        [this](GameState state)
        {
            mIsActive = state == GameState::Title || state == GameState::LevelSuccessful ||
                        state == GameState::LevelFailed;
        });
    // Where the button shows is the layout's business; nothing on it changes with the offer's state.
    mActiveStateHandle = StarterPack::OnActiveStateChanged.Add([] {});
    mIsSubscribed = true;
}

void StarterPackIndicator::OnDestroy()
{
    Unsubscribe();
}

void StarterPackIndicator::Unsubscribe()
{
    if (!mIsSubscribed)
        return;
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    StarterPack::OnActiveStateChanged.Remove(mActiveStateHandle);
    mIsSubscribed = false;
}

void StarterPackIndicator::OnClick()
{
    ButtonSound::Play();
    StarterPackPopup::Show(PopupOpenMode::Click);
}

void StarterPackTimerView::References(engine::ReferenceVisitor& refs)
{
    refs(mTimerLabel);
}

void StarterPackTimerView::Update()
{
    if (!mTimerLabel)
        return;
    if (!StarterPack::IsActive())
    {
        if (mShownSeconds != NO_WINDOW)
            mTimerLabel->SetText(NO_WINDOW_TEXT);
        mShownSeconds = NO_WINDOW;
        return;
    }
    const double left = StarterPack::RemainingTime();
    const long long seconds = static_cast<long long>(std::ceil(left));
    if (seconds != mShownSeconds)
        mTimerLabel->SetText(ENDS_IN + TimerLock::FormatTime(left));
    mShownSeconds = seconds;
}
} // namespace loopway

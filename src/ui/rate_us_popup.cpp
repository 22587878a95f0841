/*
 * Opens the rating prompt, handles its buttons and ties it to the notification queue. The
 * controller checks eligibility and starts its wait, then Show marks the session and opens the
 * popup; each button ends in ClosePopup, which also stores the player's opt-out.
 */
#include "ui/rate_us_popup.h"

#include "engine/ui/toggle.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/rate_us_state.h"

namespace loopway
{
void RateUsPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mToggle);
}

void RateUsPopup::Show()
{
    RateUsState::MarkRateUsShownThisSession();
    PopupManager::Instance().OpenPopup(Popup::RateUs);
}

void RateUsPopup::OnYesButtonClicked()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "yesButton");
    ClosePopup();
    OnRateUsButtonClicked.Raise();
}

void RateUsPopup::OnLaterButtonClicked()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "maybeLaterButton");
    ClosePopup();
}

void RateUsPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
    ClosePopup();
}

void RateUsPopup::ClosePopup()
{
    if (mToggle && mToggle->IsOn())
        RateUsState::Suppress();
    PopupManager::Instance().ClosePopup();
}

bool RateUsNotificationController::Show(NotificationCallback callback)
{
    // False leaves the callback unused, so the caller must not wait for it.
    if (!RateUsState::IsEligibleForRateUs() || RateUsPopup::OnRateUsButtonClicked.Count() == 0)
        return false;
    // Ends an earlier wait; the new one is set before the popup opens, so its closing cannot be
    // missed.
    mWait.Cancel();
    mWait.Watch(Popup::RateUs, std::move(callback));
    RateUsPopup::Show();
    return true;
}
} // namespace loopway

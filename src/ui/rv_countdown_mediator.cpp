/*
 * Ends the revive offer when its countdown runs out: it listens to the timer from Awake until
 * destruction and, on expiry, closes the top popup and reports a declined revive.
 */
#include "ui/rv_countdown_mediator.h"

#include "engine/core/assert.h"
#include "game/popup_manager.h"
#include "progression/countdown_timer_controller.h"
#include "ui/revive_popup.h"

namespace loopway
{
// The subscription is not copied; a clone subscribes in its own Awake.
RvCountdownMediator::RvCountdownMediator(const RvCountdownMediator& other)
    : Cloneable(other), mRevivePopup(other.mRevivePopup), mCountdownTimer(other.mCountdownTimer)
{
}

RvCountdownMediator::~RvCountdownMediator()
{
    Unsubscribe();
}

void RvCountdownMediator::References(engine::ReferenceVisitor& refs)
{
    refs(mRevivePopup, mCountdownTimer, mSubscribedTimer);
}

void RvCountdownMediator::Awake()
{
    LOOPWAY_ASSERT(mCountdownTimer != nullptr, "RvCountdownMediator: set mCountdownTimer before it awakes");
    // Kept apart from mCountdownTimer so that Unsubscribe removes the handler from the timer it
    // was added to, even if that field changes later.
    mSubscribedTimer = mCountdownTimer;
    mExpiredHandle = mCountdownTimer->OnTimeExpired.Add([this] { OnTimeExpired(); });
}

void RvCountdownMediator::OnDestroy()
{
    Unsubscribe();
}

void RvCountdownMediator::Unsubscribe()
{
    if (mSubscribedTimer)
        mSubscribedTimer->OnTimeExpired.Remove(mExpiredHandle);
    mSubscribedTimer = nullptr;
}

void RvCountdownMediator::OnTimeExpired()
{
    PopupManager::Instance().ClosePopup();
    RevivePopup::NoRevive();
}
} // namespace loopway

#include "ui/rv_countdown_mediator.h"

#include "engine/core/assert.h"
#include "game/popup_manager.h"
#include "progression/countdown_timer_controller.h"
#include "ui/revive_popup.h"

namespace loopway
{
RvCountdownMediator::RvCountdownMediator(const RvCountdownMediator& other)
    : Cloneable(other), mRevivePopup(other.mRevivePopup), mCountdownTimer(other.mCountdownTimer)
{
}

void RvCountdownMediator::References(engine::ReferenceVisitor& refs)
{
    refs(mRevivePopup, mCountdownTimer);
}

void RvCountdownMediator::Awake()
{
    LOOPWAY_ASSERT(mCountdownTimer != nullptr, "RvCountdownMediator: set mCountdownTimer before it awakes");
    mSubscriptions += mCountdownTimer->OnTimeExpired.Add([this] { OnTimeExpired(); });
}

void RvCountdownMediator::OnDestroy()
{
    mSubscriptions.Clear();
}

void RvCountdownMediator::OnTimeExpired()
{
    PopupManager::Instance().ClosePopup();
    RevivePopup::NoRevive();
}
} // namespace loopway

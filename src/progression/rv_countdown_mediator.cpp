#include "progression/rv_countdown_mediator.h"

#include "engine/core/assert.h"
#include "progression/countdown_timer_controller.h"
#include "progression/revive_popup.h"
#include "ui/popup_manager.h"

namespace loopway
{
RvCountdownMediator::RvCountdownMediator(const RvCountdownMediator& other)
    : Cloneable(other), mRevivePopup(other.mRevivePopup), mCountdownTimer(other.mCountdownTimer)
{
}

void RvCountdownMediator::RemapReferences(const engine::CloneMap& map)
{
    mRevivePopup = map.Remap(mRevivePopup);
    mCountdownTimer = map.Remap(mCountdownTimer);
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

#include "progression/rv_notification.h"

#include "engine/ui/image.h"
#include "services/rv_service.h"

namespace loopway
{
RvNotification::RvNotification(const RvNotification& other)
    : Cloneable(other), mNotificationToolTip(other.mNotificationToolTip)
{
}

void RvNotification::References(engine::ReferenceVisitor& refs)
{
    refs(mNotificationToolTip);
}

void RvNotification::Awake()
{
    if (!GameStateManager::States().empty())
        mCurrentGameState = GameStateManager::GetTopLevelState();
    mSubscriptions += GameStateManager::OnStateChanged.Add(
        [this](GameState state)
        {
            mCurrentGameState = state;
            Refresh();
        });
}

void RvNotification::Start()
{
    if (!mRvSubscriptions.IsEmpty())
        return;
    mRvSubscriptions += RvService::OnRvAvailabilityChanged.Add([this] { Refresh(); });
    mRvSubscriptions += RvService::OnRemainingRvCountChanged.Add([this] { Refresh(); });
    Refresh();
}

void RvNotification::OnDestroy()
{
    mSubscriptions.Clear();
    mRvSubscriptions.Clear();
}

void RvNotification::Refresh()
{
    const bool screen = mCurrentGameState == GameState::Title ||
                        mCurrentGameState == GameState::LevelSuccessful ||
                        mCurrentGameState == GameState::LevelFailed;
    if (mNotificationToolTip)
        mNotificationToolTip->SetEnabled(screen && RvService::Instance().IsRvAvailable());
}

bool RvNotification::IsShown() const
{
    return mNotificationToolTip && mNotificationToolTip->IsEnabled();
}
} // namespace loopway

#include "progression/rv_notification.h"

#include "engine/ui/image.h"
#include "services/rv_service.h"

namespace loopway
{
RvNotification::RvNotification(const RvNotification& other)
    : Cloneable(other), mNotificationToolTip(other.mNotificationToolTip)
{
}

RvNotification::~RvNotification()
{
    Unsubscribe();
}

void RvNotification::References(engine::ReferenceVisitor& refs)
{
    refs(mNotificationToolTip);
}

void RvNotification::Awake()
{
    if (!GameStateManager::States().empty())
        mCurrentGameState = GameStateManager::GetTopLevelState();
    mStateHandle = GameStateManager::OnStateChanged.Add(
        [this](GameState state)
        {
            mCurrentGameState = state;
            Refresh();
        });
    mIsStateSubscribed = true;
}

void RvNotification::Start()
{
    if (mIsRvSubscribed)
        return;
    mAvailabilityHandle = RvService::OnRvAvailabilityChanged.Add([this] { Refresh(); });
    mCountHandle = RvService::OnRemainingRvCountChanged.Add([this] { Refresh(); });
    mIsRvSubscribed = true;
    Refresh();
}

void RvNotification::OnDestroy()
{
    Unsubscribe();
}

void RvNotification::Unsubscribe()
{
    if (mIsStateSubscribed)
        GameStateManager::OnStateChanged.Remove(mStateHandle);
    if (mIsRvSubscribed)
    {
        RvService::OnRvAvailabilityChanged.Remove(mAvailabilityHandle);
        RvService::OnRemainingRvCountChanged.Remove(mCountHandle);
    }
    mIsStateSubscribed = mIsRvSubscribed = false;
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

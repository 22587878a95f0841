#include "ui/skin_notification_controller.h"

#include "progression/skin_state.h"

namespace loopway
{
bool SkinNotificationController::Show(NotificationCallback callback)
{
    if (!SkinState::PendingSkin())
        return false;
    // A pass abandoned while this waited (a cancelled run) leaves a stale wait: drop it.
    if (mCallback.IsWaiting())
        mCallback.Cancel();
    mCallback.Open(Popup::SkinUnlocked, std::move(callback));
    return true;
}
} // namespace loopway

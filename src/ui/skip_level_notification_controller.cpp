#include "ui/skip_level_notification_controller.h"

#include "progression/skip_level_controller.h"
#include "ui/skip_level_popup.h"

namespace loopway
{
bool SkipLevelNotificationController::Show(NotificationCallback callback)
{
    const SkipLevelController* controller = SkipLevelController::TryInstance();
    if (!controller || !controller->ShouldOfferSkip())
        return false;
    mWait.Cancel();
    mWait.Watch(Popup::SkipLevel, std::move(callback));
    SkipLevelPopup::Show();
    return true;
}
} // namespace loopway

#pragma once

#include "game/notification_controller.h"

namespace loopway
{
/// The failure screen's skip offer: shows the skip-level popup when the controller says it is due,
/// and calls back once the popup has closed.
class SkipLevelNotificationController final : public NotificationController
{
  public:
    bool Show(NotificationCallback callback) override;
    /// Stops waiting without calling back (before the popups go away).
    void Cancel() { mWait.Cancel(); }

  private:
    PopupNotification mWait;
};
} // namespace loopway

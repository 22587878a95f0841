#pragma once
// SkinNotificationController: the post-run notification of a newly unlocked skin. It shows popup
// SkinUnlocked when a skin waits to be announced (SkinState::PendingSkin) and calls back once that
// popup has closed. Only the latest unlock of a run is announced: each unlock replaces the pending one.

#include "game/notification_controller.h"

namespace loopway
{
class SkinNotificationController final : public NotificationController
{
  public:
    /// False (and never calls back) when no skin is pending; else opens SkinUnlocked and returns true.
    bool Show(NotificationCallback callback) override;
    /// True while the announcement is open and its callback not yet called.
    bool IsShowing() const { return mCallback.IsWaiting(); }

  private:
    PopupNotification mCallback;
};
} // namespace loopway

#pragma once
// MissionNotificationController: the mission's entry in a notification queue. While a mission is
// active it shows the announcement once (ReadyToAnnounce → Announced) and the progress popup when
// the mission has just become playable (ReadyToUnlock → Unlocked); in ShowProgressUnconditionally
// mode (the title's queue) also every time while it is Unlocked.

#include "engine/core/event.h"
#include "game/notification_controller.h"
#include "progression/mission_state.h"

namespace loopway
{
class PopupManager;

class MissionNotificationController final : public NotificationController
{
  public:
    explicit MissionNotificationController(ShowMissionPopupMode mode) : mShowMissionPopupMode(mode) {}
    MissionNotificationController(const MissionNotificationController&) = delete;
    MissionNotificationController& operator=(const MissionNotificationController&) = delete;
    ~MissionNotificationController() override { Unsubscribe(); }

    /// See the file comment and the NotificationController contract.
    bool Show(NotificationCallback callback) override;

    ShowMissionPopupMode Mode() const { return mShowMissionPopupMode; }

  private:
    void OnPopupClosed(Popup popup);
    void Unsubscribe();

    NotificationCallback mCallback;
    ShowMissionPopupMode mShowMissionPopupMode;
    PopupManager* mPopups = nullptr; // the manager subscribed to, while waiting
    engine::EventHandle mClosedHandle;
};
} // namespace loopway

#include "ui/mission_notification_controller.h"

#include "game/popup_manager.h"
#include "ui/mission_announcement_popup.h"
#include "ui/mission_progress_popup.h"

namespace loopway
{
bool MissionNotificationController::Show(NotificationCallback callback)
{
    MissionState* state = MissionState::TryInstance();
    const std::optional<MissionId> shown = state ? state->ShownMissionId() : std::nullopt;
    if (!shown)
        return false;
    const MissionId id = *shown;
    const MissionStatus status = state->GetMissionStatus(id);
    bool announced = false;
    bool progressShown = false;
    PopupManager& popups = PopupManager::Instance();
    if (status == MissionStatus::ReadyToAwardPrice)
    {
        // A won chest left shut (the game quit, the period over) is offered again.
        if (!popups.IsOpen(Popup::MissionProgress))
            progressShown = MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto);
    }
    else if (status == MissionStatus::ReadyToAnnounce)
        announced = MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode::Auto);
    else if (status == MissionStatus::ReadyToUnlock ||
             (status == MissionStatus::Unlocked &&
              mShowMissionPopupMode == ShowMissionPopupMode::ShowProgressUnconditionally))
        progressShown = MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto);
    if (!announced && !progressShown)
        return false;

    Unsubscribe();
    mCallback = std::move(callback);
    mPopups = &PopupManager::Instance();
    mClosedHandle = mPopups->OnPopupClosed.Add([this](Popup popup) { OnPopupClosed(popup); });
    if (announced)
        state->MarkMissionAnnounced(id);
    else if (status != MissionStatus::ReadyToAwardPrice)
        state->MarkMissionUnlocked(id);
    return true;
}

void MissionNotificationController::OnPopupClosed(Popup popup)
{
    if (popup != Popup::MissionAnnouncement && popup != Popup::MissionProgress)
        return;
    Unsubscribe();
    NotificationCallback callback = std::move(mCallback);
    mCallback = nullptr;
    if (callback)
        callback(); // last: it may start the next notification
}

void MissionNotificationController::Unsubscribe()
{
    // The manager may already be gone at shutdown; then there is nothing to unsubscribe from.
    if (mPopups && PopupManager::TryInstance() == mPopups)
        mPopups->OnPopupClosed.Remove(mClosedHandle);
    mPopups = nullptr;
}
} // namespace loopway

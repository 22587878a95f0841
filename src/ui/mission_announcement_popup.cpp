#include "ui/mission_announcement_popup.h"

#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "progression/mission_state.h"

namespace loopway
{
bool MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode popupOpenMode)
{
    MissionState* state = MissionState::TryInstance();
    if (!state || !state->HasActiveMission())
        return false;
    PopupManager::Instance().OpenPopup(Popup::MissionAnnouncement);
    UiEventDispatcher::NotifyPopupOpen(LOCATION, popupOpenMode, MISSION_TYPE);
    return true;
}

void MissionAnnouncementPopup::OnOkButtonClicked()
{
    Close("okButton");
}

void MissionAnnouncementPopup::OnCloseButtonClicked()
{
    Close("closeButton");
}

void MissionAnnouncementPopup::Close(const char* buttonName)
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, buttonName);
    ButtonSound::Play();
    PopupManager& popups = PopupManager::Instance();
    if (popups.IsAnyPopupOpen() && popups.Top() == Popup::MissionAnnouncement)
        popups.ClosePopup();
}
} // namespace loopway

/*
 * Closes the popup on a button press; the click is reported last, after the popup manager has been
 * told to close.
 */
#include "ui/restore_popup.h"

#include "analytics/ui_event_dispatcher.h"
#include "ui/popup_behaviour.h"
#include "ui/popup_manager.h"

#include <string>

namespace loopway
{
void RestorePopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    UiEventDispatcher::NotifyButtonClick(std::string(LOCATION), "closeButton");
}
} // namespace loopway

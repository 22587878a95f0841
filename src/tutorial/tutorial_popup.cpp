#include "tutorial/tutorial_popup.h"

#include "analytics/ui_event_dispatcher.h"
#include "ui/popup_behaviour.h"
#include "ui/popup_manager.h"

#include <string>

namespace loopway
{
void TutorialPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    UiEventDispatcher::NotifyButtonClick(std::string(LOCATION), "closeButton");
}
} // namespace loopway

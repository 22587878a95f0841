#include "tutorial/tutorial_popup.h"

#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"

#include <string>

namespace loopway
{
void TutorialPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
}
} // namespace loopway

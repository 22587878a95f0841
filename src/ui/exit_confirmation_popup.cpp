#include "ui/exit_confirmation_popup.h"

#include "engine/core/log.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"

namespace loopway
{
void ExitConfirmationPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
}

void ExitConfirmationPopup::OnNoButtonClicked()
{
    OnCloseButtonClicked();
}

void ExitConfirmationPopup::OnYesButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    engine::Log::Info("ExitConfirmationPopup::OnYesButtonClicked", "QuitApplication");
    if (mQuit)
        mQuit();
}
} // namespace loopway

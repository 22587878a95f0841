#pragma once
// ExitConfirmationPopup: the behaviour on popup ExitConfirmation, which the back button opens on the
// title screen. Close and No only close it; Yes closes it, logs "QuitApplication" and quits through
// the function the app provides. None of its clicks is reported.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <functional>

namespace loopway
{
class ExitConfirmationPopup final : public engine::Cloneable<ExitConfirmationPopup, engine::Behaviour>
{
  public:
    /// Quits the application; empty: Yes only closes the popup.
    std::function<void()> mQuit;

    /// Sound, close the top popup.
    void OnCloseButtonClicked();
    /// Same as close.
    void OnNoButtonClicked();
    /// Sound, close the top popup, log "QuitApplication", quit.
    void OnYesButtonClicked();
};
} // namespace loopway

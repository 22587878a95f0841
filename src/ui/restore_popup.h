#pragma once
// RestorePopup: the behaviour on popup RestoreSuccessful. Tells that the purchases were restored.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string_view>

namespace loopway
{
class RestorePopup final : public engine::Cloneable<RestorePopup, engine::Behaviour>
{
  public:
    /// Analytics location of the popup.
    static constexpr std::string_view LOCATION = "restorePopup";

    /// Sound, close the top popup, report the click.
    void OnCloseButtonClicked();
};
} // namespace loopway

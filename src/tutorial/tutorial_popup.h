#pragma once
// TutorialPopup: the behaviour on popup Tutorial, three live panels that show how to play. Its only
// control closes it.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string_view>

namespace loopway
{
class TutorialPopup final : public engine::Cloneable<TutorialPopup, engine::Behaviour>
{
  public:
    /// Analytics location of the popup.
    static constexpr std::string_view LOCATION = "tutorialPopup";

    /// Sound, close the top popup, report the click.
    void OnCloseButtonClicked();
};
} // namespace loopway

#pragma once
// NoInternetPopup: the behaviour on popup NoInternet. Shown when rate-us or achievements are asked for
// without an internet connection.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string_view>

namespace loopway
{
class NoInternetPopup final : public engine::Cloneable<NoInternetPopup, engine::Behaviour>
{
  public:
    /// Analytics location of the popup.
    static constexpr std::string_view LOCATION = "noInternetPopup";

    /// Sound, close the top popup, report the click.
    void OnCloseButtonClicked();
};
} // namespace loopway

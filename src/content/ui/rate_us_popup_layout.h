#pragma once
// The layout of popup RateUs: a card asking for a rating, a "Rate now" button, a "Later" button, a
// close button and a "Don't ask again" check box. Registered with the layer's PopupManager.

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
class Toggle;
} // namespace engine
struct PopupLayer;
class RateUsPopup;

namespace rate_us_layout
{
constexpr std::string_view TITLE = "Enjoying Loopway?";
constexpr std::string_view MESSAGE = "A rating in the store helps a lot.";
constexpr std::string_view YES_LABEL = "Rate now";
constexpr std::string_view LATER_LABEL = "Later";
constexpr std::string_view SUPPRESS_LABEL = "Don't ask again";
} // namespace rate_us_layout

struct RateUsPopupLayout
{
    engine::SceneObject* Root = nullptr;
    RateUsPopup* Popup = nullptr;
    engine::Button* YesButton = nullptr;
    engine::Button* LaterButton = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Toggle* SuppressToggle = nullptr;
};

/// Builds the popup under the layer, wires its controls and registers it.
RateUsPopupLayout BuildRateUsPopup(const PopupLayer& layer);
} // namespace loopway

#pragma once
// The layout of popup Menu, opened from the in-run menu button: a rounded card with Resume (closes
// the popup, the paused run goes on) and Home (closes it and leaves the run for the title screen).
// Registered with the layer's PopupManager.

#include <functional>
#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
} // namespace engine
struct PopupLayer;

namespace menu_layout
{
constexpr std::string_view TITLE = "Paused";
constexpr std::string_view RESUME_LABEL = "Resume";
constexpr std::string_view HOME_LABEL = "Home";
} // namespace menu_layout

struct MenuPopupLayout
{
    engine::SceneObject* Root = nullptr;
    engine::Button* ResumeButton = nullptr;
    engine::Button* HomeButton = nullptr;
};

/// Builds the popup under the layer and registers it; Home closes the popup, then calls `home`.
MenuPopupLayout BuildMenuPopup(const PopupLayer& layer, std::function<void()> home);
} // namespace loopway

#pragma once
// The layout of popup ExitConfirmation: a rounded card asking "Quit Loopway?" with a close button, a
// Yes button (quits through the app) and a No button (closes the popup). ExitConfirmationPopup on the
// root drives it; registered with the layer's PopupManager.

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
class ExitConfirmationPopup;

namespace exit_layout
{
constexpr std::string_view TITLE = "Quit Loopway?";
constexpr std::string_view YES_LABEL = "Yes";
constexpr std::string_view NO_LABEL = "No";
} // namespace exit_layout

struct ExitConfirmationLayout
{
    engine::SceneObject* Root = nullptr;
    ExitConfirmationPopup* Popup = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Button* YesButton = nullptr;
    engine::Button* NoButton = nullptr;
};

/// Builds the popup under the layer and registers it; Yes closes the popup, then calls `quit`
/// (which may be empty: then Yes only closes).
ExitConfirmationLayout BuildExitConfirmationPopup(const PopupLayer& layer, std::function<void()> quit);
} // namespace loopway

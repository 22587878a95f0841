#pragma once
// The layout of popup Credits: a rounded card titled "Credits" with a close button over a scrolling
// list of (name, role) rows. The engine does not clip drawing, so a row is drawn only while it lies
// wholly inside the list's window. CreditsPopup on the root builds the rows on the first opening.

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class ScrollRect;
class SceneObject;
} // namespace engine
struct PopupLayer;
class CreditsPopup;

namespace credits_layout
{
constexpr std::string_view TITLE = "Credits";
constexpr float ROW_HEIGHT = 64;
} // namespace credits_layout

struct CreditsPopupLayout
{
    engine::SceneObject* Root = nullptr;
    CreditsPopup* Popup = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::ScrollRect* List = nullptr;
    /// The window rows are shown in.
    engine::SceneObject* Viewport = nullptr;
    /// The row template (a template root: destroy it with the popup).
    engine::SceneObject* RowTemplate = nullptr;
};

/// Builds the popup under the layer and registers it.
CreditsPopupLayout BuildCreditsPopup(const PopupLayer& layer);
} // namespace loopway

#pragma once
// The skin selection screen on the portrait reference canvas: an opaque page over the screen that
// opened it, with a header band ("SKINS" and the round close button) and below it a vertically
// scrolling grid of three cells a row. Each cell is a card holding the skin's picture (or the locked
// picture with a padlock badge) and its name; a frame in the primary colour sits behind the worn
// skin's card. The grid fills the height under the header, so on every aspect the last visible row
// is cut in half, which tells that the list scrolls.

#include "engine/core/math.h"

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class RectTransform;
class SceneObject;
} // namespace engine
class GridLayout;
class LockedSkinInfoPopup;
class SkinSelector;
struct SkinsHolder;
struct SkinThumbnailTextures;

namespace skin_selector_layout
{
constexpr std::string_view TITLE = "SKINS";
constexpr int COLUMNS = 3;
/// Height of the header band, from the top edge of the safe area.
constexpr float HEADER_HEIGHT = 250;
/// Margin at the sides and under the grid.
constexpr float MARGIN = 40;
} // namespace skin_selector_layout

struct SkinSelectorLayout
{
    engine::SceneObject* Root = nullptr;
    SkinSelector* Selector = nullptr;
    GridLayout* Grid = nullptr;
    engine::Button* CloseButton = nullptr;
    /// The scroll view's rect (the visible window of the grid).
    engine::RectTransform* ScrollView = nullptr;
    /// The header band, drawn over cells scrolled up under it.
    engine::RectTransform* Header = nullptr;
    /// The template the cells are cloned from (a World template; the caller destroys it).
    engine::SceneObject* CellTemplate = nullptr;
};

/// Builds the screen under the canvas (the selector hides it when it awakes) and binds its buttons.
/// The holder and thumbnails (may be null) must outlive the screen; lockedInfo may be null.
SkinSelectorLayout BuildSkinSelectorScreen(engine::Canvas& canvas, const SkinsHolder& skins,
                                           const SkinThumbnailTextures* thumbnails,
                                           LockedSkinInfoPopup* lockedInfo);
} // namespace loopway

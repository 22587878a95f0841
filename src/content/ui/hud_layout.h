#pragma once
// The interface that stays on screen across states, on the 1080-wide portrait reference canvas: the
// menu button (top left), the coin balance (top right), the run's percentage in the middle of the
// track and the level badge (top centre), and the button panel along the bottom edge. Everything
// is anchored to the edge it sits by, so 3:4 and 9:21 screens keep the same margins and the track
// keeps the middle band.
//
// Also the round icon buttons the title and post-run screens use.

#include "engine/core/math.h"
#include "engine/render/vector_sprite.h"

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class Image;
class SceneObject;
} // namespace engine
class ButtonPanel;
class CoinsIndicator;
class GameRunView;
class HudView;

struct HudLayout
{
    engine::SceneObject* Root = nullptr;
    GameRunView* RunView = nullptr;
    HudView* Hud = nullptr;
    CoinsIndicator* Coins = nullptr;
    /// On the button panel's row object: its buttons are the row's children.
    ButtonPanel* Panel = nullptr;
    engine::Button* MenuButton = nullptr;
    engine::Button* CoinsButton = nullptr;
    /// The "video available" badge on the coin pill (RvNotification shows and hides it).
    engine::Image* VideoBadge = nullptr;
};

/// Distance of the top bar's centres from the top edge, and of the button panel's from the bottom.
inline constexpr float TOP_BAR_OFFSET = 110;
inline constexpr float BOTTOM_BAR_OFFSET = 130;
/// Thumb-sized round buttons.
inline constexpr float ICON_BUTTON_SIZE = 140;
/// The button panel's row: up to six round buttons with this gap between them fit the 1080 width.
inline constexpr float BUTTON_PANEL_GAP = 32;
inline constexpr int BUTTON_PANEL_MAX_BUTTONS = 6;
inline constexpr float BUTTON_PANEL_WIDTH =
    BUTTON_PANEL_MAX_BUTTONS * ICON_BUTTON_SIZE + (BUTTON_PANEL_MAX_BUTTONS - 1) * BUTTON_PANEL_GAP;

/// Builds the views under the canvas and binds their buttons. `world` is the root of the track and
/// its entities (the run view moves and shows it); it may be null.
HudLayout BuildHud(engine::Canvas& canvas, engine::SceneObject* world);

/// A round button showing `icon` on a disc of `color`, anchored at `anchor` of its parent.
engine::Button& MakeIconButton(engine::SceneObject& parent, std::string_view name,
                               engine::VectorSpritePtr icon, engine::Color color, float size,
                               engine::Vec2 anchor, engine::Vec2 position);

/// Icon sprites in a unit square centred on the origin, white unless said otherwise.
namespace icons
{
engine::VectorSpritePtr Menu();
engine::VectorSpritePtr Play();
engine::VectorSpritePtr Retry();
engine::VectorSpritePtr LevelMap();
engine::VectorSpritePtr Leaderboard();
engine::VectorSpritePtr Skins();
engine::VectorSpritePtr Star();
engine::VectorSpritePtr NoAds();
engine::VectorSpritePtr MoreApps();
engine::VectorSpritePtr Statistics();
engine::VectorSpritePtr Gift();
} // namespace icons
} // namespace loopway

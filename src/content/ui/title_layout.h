#pragma once
// The title screen on the portrait reference canvas: the best-level badge in the top bar's middle,
// then, between the top bar and the button panel, the game's name, the half-size demonstration track
// and the play row (the play symbol with "TAP TO PLAY" under it, the level-map button to its right),
// with even gaps between them at 3:4, 9:16 and 9:21 alike.

#include "content/ui/mission_indicator_layout.h"

namespace loopway
{
namespace engine
{
class Button;
class CameraComponent;
class Canvas;
class RectTransform;
class SceneObject;
} // namespace engine
class TitleScreen;

struct TitleLayout
{
    engine::SceneObject* Root = nullptr;
    TitleScreen* Screen = nullptr;
    engine::Button* LevelMapButton = nullptr;
    engine::RectTransform* MiddleArea = nullptr;
    /// The mission button, beside the demonstration track on the left.
    MissionIndicatorLayout MissionButton;
};

/// The band of the screen, as anchors of the canvas height, that the demonstration track is centred in.
/// Its middle (0.53) is where even gaps put the track on 3:4 to 9:21 screens (within 20 units).
inline constexpr float TITLE_MIDDLE_BOTTOM = 0.35f;
inline constexpr float TITLE_MIDDLE_TOP = 0.71f;

/// Builds the screen under the canvas and binds the level-map button. `world` is the track's root
/// and `camera` the main camera (both may be null).
TitleLayout BuildTitleScreen(engine::Canvas& canvas, engine::SceneObject* world,
                             engine::CameraComponent* camera);
} // namespace loopway

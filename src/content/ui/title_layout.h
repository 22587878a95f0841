#pragma once
// The title screen on the portrait reference canvas: the game's name near the top, the best-level
// badge in the top bar's middle, the half-size demonstration track in the middle band, and the play
// symbol with the level-map button below it, clear of the button panel along the bottom edge.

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
inline constexpr float TITLE_MIDDLE_BOTTOM = 0.34f;
inline constexpr float TITLE_MIDDLE_TOP = 0.70f;

/// Builds the screen under the canvas and binds the level-map button. `world` is the track's root
/// and `camera` the main camera (both may be null).
TitleLayout BuildTitleScreen(engine::Canvas& canvas, engine::SceneObject* world,
                             engine::CameraComponent* camera);
} // namespace loopway

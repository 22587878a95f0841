#pragma once
// The post-run screen on the portrait reference canvas: a card in the level's first colour with the
// level title, its narrative line and the level's circle (the start button in its centre, the
// runner's figure inside the circle below it), celebration rays and bubbles kept on the card, and
// a row under the card with the level-select button, the difficult tag and the statistics button
// (which moves right when the tag is shown). The card and the row keep one size on every screen
// shape, centred between the top bar and the button panel; the screen draws under the popups.

#include "content/ui/mission_indicator_layout.h"

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class SceneObject;
} // namespace engine
class PostGameRunScreen;

struct PostRunLayout
{
    engine::SceneObject* Root = nullptr;
    PostGameRunScreen* Screen = nullptr;
    engine::Button* StartButton = nullptr;
    engine::Button* LevelSelectButton = nullptr;
    engine::Button* StatisticsButton = nullptr;
    /// The mission button, in the top bar's middle.
    MissionIndicatorLayout MissionButton;
};

/// Builds the screen under the canvas (the screen hides itself when it awakes) and binds its buttons.
PostRunLayout BuildPostRunScreen(engine::Canvas& canvas);
} // namespace loopway

#pragma once
// The post-run screen on the portrait reference canvas: the level title and its narrative line
// near the top, the level-map card with the level's circle in the middle band (the start button in
// its centre, the runner's figure standing on its bottom), celebration rays and bubbles behind it,
// and a row under the card with the level-select button, the difficult tag and the statistics
// button (which moves right when the tag is shown).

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

#pragma once
// The mission button of the title and post-run screens: a chest on a round button (padlocked while
// the mission is announced but not yet playable) with the time left in a pill under it. Thumb-sized
// (140 units across) and anchored like the screens' other corner controls.
//
//   MissionIndicator (root)   MissionIndicator
//     Holder                  shown while a mission is active on these screens
//       Button/Icon           the chest picture
//       Timer/Time            MissionTimerView

#include "engine/core/math.h"
#include "game/game_state_manager.h"

#include <vector>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
} // namespace engine
class MissionIndicator;
class MissionTimerView;

struct MissionIndicatorLayout
{
    engine::SceneObject* Root = nullptr;
    MissionIndicator* Indicator = nullptr;
    engine::Button* Button = nullptr;
    MissionTimerView* Timer = nullptr;
};

/// Where the time pill sits: under the button, or beside it on its left (in a top bar).
enum class MissionTimerPlacement
{
    Below,
    Left,
};

/// Builds the indicator under a screen's root, anchored at `anchor` of it and offset by `position`
/// (the button's centre), shown only in `shownStates` (the screen's own states), and binds its click.
MissionIndicatorLayout BuildMissionIndicator(engine::SceneObject& parent, engine::Vec2 anchor,
                                             engine::Vec2 position, std::vector<GameState> shownStates,
                                             MissionTimerPlacement timer = MissionTimerPlacement::Below);
} // namespace loopway

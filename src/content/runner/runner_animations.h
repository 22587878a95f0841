#pragma once
// The runner's animator controller: a run cycle, a jump pose, 8 victories and 19 deaths.
//
// Parameters (what the game sets): triggers "Grounded" and "Jump" (one of them every frame),
// integers "LevelCompleted" (1 to 8) and "Death" (1 to 19). States: "Run" (entry), "Jump",
// "Victory1".."Victory8" (looping), "Death1".."Death19" (one-shot; each ends with the marker
// "OnAnimationComplete", heard by AnimationCompletionNotifier). A death outranks a victory.

#include "engine/anim/animator_controller.h"

#include <string>

namespace loopway::runner
{
inline constexpr int VICTORY_COUNT = 8;
inline constexpr int DEATH_COUNT = 19;
inline constexpr const char* TRIGGER_GROUNDED = "Grounded";
inline constexpr const char* TRIGGER_JUMP = "Jump";
inline constexpr const char* INT_LEVEL_COMPLETED = "LevelCompleted";
inline constexpr const char* INT_DEATH = "Death";
inline constexpr const char* DEATH_COMPLETE_EVENT = "OnAnimationComplete";

/// "Victory{n}" / "Death{n}", n from 1.
std::string VictoryStateName(int number);
std::string DeathStateName(int number);
/// A short description of each death and victory (previews, debug scene), n from 1.
const char* DeathDescription(int number);
const char* VictoryDescription(int number);

/// The controller, built once and shared by every runner.
engine::AnimatorControllerPtr RunnerAnimatorController();
} // namespace loopway::runner

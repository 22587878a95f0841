#pragma once
// The first-run lesson's hints on the in-run canvas, in units of the 1080-wide reference canvas
// (it scales with the width, as the track does), placed from the screen's centre so they keep clear
// of the track at 9:16, 3:4 and 9:21:
//   - the caption: a bold white line (56, shrinking to fit) on a dark pill, above the track (centre 440
//     units up); the pill follows the label's enabled flag and hugs its text;
//   - the tap animation, below the track (touch point 545 units down): a hand with its finger on the
//     touch point, a dot where it presses and a ring. Its Animator has the triggers "Tap" (a quick
//     press, the ring bursts out and fades) and "LongTap" (the finger stays down while the ring grows,
//     then lifts); deactivating the object rewinds it to its hidden pose.
// Nothing here takes touches: the whole screen stays the jump button.

#include "engine/anim/animator_controller.h"

namespace loopway
{
namespace engine
{
class SceneObject;
class Text;
} // namespace engine

struct TutorialHintLayout
{
    /// Holder of both hints; stays active.
    engine::SceneObject* Root = nullptr;
    /// The caption; disabled until a lesson shows it.
    engine::Text* Label = nullptr;
    /// The hand animation; inactive until a lesson shows it.
    engine::SceneObject* TapAnimation = nullptr;
};

/// Builds both hints under a canvas object, hidden.
TutorialHintLayout BuildTutorialHint(engine::SceneObject& canvasRoot);

/// The hand's state machine: states "Hidden" (entry), "Tap" and "LongTap", entered from any state by
/// the triggers of the same names; bones "Hand", "Dot" and "Ring".
engine::AnimatorControllerPtr BuildTapAnimationController();
} // namespace loopway

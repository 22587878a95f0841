#pragma once
// The mission's popups on the popup layer, in canvas units of the 1080×1920 portrait reference:
//
//   MissionAnnouncementPopup (root)   MissionAnnouncementPopup
//     Panel                            rounded card, 940 wide
//       Title, Chest, Message, Timer   "NEW MISSION!", a locked chest, what to do, the time left
//       OkButton, CloseButton          both close it
//   MissionProgressPopup (root)       MissionProgressPopup
//     Panel
//       Title, Timer                   "MISSION", the time left (MissionTimerView)
//       Glow, Chest (Animator, ChestOpenNotifier: Body, Lid), ChestItem, ChestCoins
//       Description                    the mission's text
//       Progress                       four slots (HarmlessSpreeProgressIndicator)
//       RunButton / OpenChestButton / UseSkinButton, LaterButton, CloseButton
//
// The chest animation has the triggers "Reset" (lid shut) and "Open" (the lid swings open; the
// marker "OnChestOpened" fires as it clears the chest).

#include "engine/anim/animator_controller.h"
#include "engine/render/vector_sprite.h"

namespace loopway
{
namespace engine
{
class Animator;
class Button;
class SceneObject;
class Text;
} // namespace engine
struct PopupLayer;
class HarmlessSpreeProgressIndicator;
class MissionAnnouncementPopup;
class MissionProgressPopup;
class MissionTimerView;

struct MissionAnnouncementLayout
{
    engine::SceneObject* Root = nullptr;
    MissionAnnouncementPopup* Popup = nullptr;
    engine::Button* OkButton = nullptr;
    engine::Button* CloseButton = nullptr;
    MissionTimerView* Timer = nullptr;
};

struct MissionProgressLayout
{
    engine::SceneObject* Root = nullptr;
    MissionProgressPopup* Popup = nullptr;
    engine::Button* RunButton = nullptr;
    engine::Button* OpenChestButton = nullptr;
    engine::Button* UseSkinButton = nullptr;
    engine::Button* LaterButton = nullptr;
    engine::Button* CloseButton = nullptr;
    MissionTimerView* Timer = nullptr;
    HarmlessSpreeProgressIndicator* Progress = nullptr;
    engine::Animator* ChestAnimator = nullptr;
};

/// Builds the announcement popup (inactive), registers it as Popup::MissionAnnouncement, wires it.
MissionAnnouncementLayout BuildMissionAnnouncementPopup(const PopupLayer& layer);
/// Builds the progress popup (inactive), registers it as Popup::MissionProgress, wires it.
MissionProgressLayout BuildMissionProgressPopup(const PopupLayer& layer);

/// The chest's state machine: "Closed" (entry), "Opening" (one shot); triggers "Reset" and "Open".
engine::AnimatorControllerPtr BuildChestAnimatorController();

/// Pictures in a unit square centred on the origin.
namespace mission_art
{
/// The chest's box (without the lid).
engine::VectorSpritePtr ChestBody();
/// The chest's lid; its hinge is at the lid's bottom left.
engine::VectorSpritePtr ChestLid();
/// A whole closed chest; with a padlock for a mission not yet playable.
engine::VectorSpritePtr ChestIcon(bool locked);
/// A stick figure on a disc of the given colour (a cleared mission level).
engine::VectorSpritePtr Stickman(engine::Color disc);
/// The prize skin: a helmet with its visor.
engine::VectorSpritePtr Astronaut();
/// A small clock face.
engine::VectorSpritePtr Clock(engine::Color color);
} // namespace mission_art
} // namespace loopway

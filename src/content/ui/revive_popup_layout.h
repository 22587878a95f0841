#pragma once
// The revive popups and the run's countdown label, built on the UI toolkit as an editor would hold
// them. Sizes are canvas units of the 1080×1920 reference: a centred card 860 wide and as tall as its
// content, buttons 140 high, texts of 56 to 200 units, so everything reads at phone size; on short
// screens the card is fitted below the top bar (PopupPanelFit).
//
//   RevivePopup (root, full screen)  RevivePopup, PopupPanelFit
//                                    [, CountdownTimerController, RvCountdownMediator]
//     TapOutside                     full-screen transparent button: cuts the current second short
//     Panel                          rounded card
//       Title                        "Continue?"
//       CountdownTrack, CountdownFill, CountdownHole, Countdown
//                                    a draining ring around the number (Revive popup only)
//       VideoButton/Label            "Watch video"
//       CoinButton/Label, Price      "Continue for" and the price
//       CloseButton/Label            "No thanks" (shown after two seconds)

#include "engine/core/math.h"

namespace loopway
{
namespace engine
{
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine
class RevivePopup;
class CountdownTimerController;
class RvCountdownMediator;

struct RevivePopupLayout
{
    engine::SceneObject* Root = nullptr;
    RevivePopup* Popup = nullptr;
    /// Null on the MissionRevive variant.
    CountdownTimerController* Countdown = nullptr;
    RvCountdownMediator* Mediator = nullptr;
    engine::Button* VideoButton = nullptr;
    engine::Button* CoinButton = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Button* TapOutside = nullptr;
    engine::Text* Price = nullptr;
};

/// Builds a revive popup under a canvas object (inactive until opened) and wires its buttons.
/// withCountdown: the Revive popup; without: MissionRevive.
RevivePopupLayout BuildRevivePopup(engine::SceneObject& canvasRoot, bool withCountdown);

/// The run controller's "3", "2", "1" over the track: a large centred label, inactive.
engine::Text& BuildReviveCountdownLabel(engine::SceneObject& canvasRoot);
} // namespace loopway

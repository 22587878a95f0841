#pragma once
// The revive popups and the run's countdown label, built on the UI toolkit as an editor would hold
// them. Sizes are canvas units of the 1080×1920 reference: a compact card 860 wide and 550 tall,
// thumb-high buttons, texts of 58 to 110 units, so everything reads at phone size. The card stands
// where it leaves the runner (where it fell) and the track's middle in sight (RevivePanelPlacement):
// below the track, else above it; PopupPanelFit keeps it on screen.
//
//   RevivePopup (root, full screen)  RevivePopup, PopupPanelFit, RevivePanelPlacement
//                                    [, CountdownTimerController, RvCountdownMediator]
//     TapOutside                     full-screen transparent button: cuts the current second short
//     Panel                          rounded card
//       Title                        "Continue?"
//       CountdownTrack, CountdownFill, CountdownHole, Countdown
//                                    a draining ring around the number, left of the buttons
//                                    (Revive popup only)
//       VideoButton/Label            "Watch video"
//       CoinButton/Label, Price      "Continue for" and the price
//       CloseButton/Label            "No thanks" (shown after two seconds)

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

#include <functional>
#include <optional>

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

/// Places the revive card so the player still sees what happened: the runner where it fell and the
/// middle of the track (where the centre cannons stand). Tried in turn: right below the track,
/// right above it under the top bar, above it over the dimmed top bar; the first that hides neither
/// wins (else the one that hides less, below first). Without a locator the card stays where built.
class RevivePanelPlacement final : public engine::Cloneable<RevivePanelPlacement, engine::Behaviour>
{
  public:
    /// What must stay in sight, in screen pixels (origin bottom-left).
    struct Sight
    {
        engine::Rect Track;    // the square around the track's disc
        engine::Rect Runner{}; // the fallen figure; empty when there is none
        bool operator==(const Sight&) const = default;
    };
    enum class Side
    {
        Built,
        Below,
        Above,
        AboveOverTopBar,
    };
    /// Where the track and the runner are now; nothing while no level is shown.
    std::function<std::optional<Sight>()> mLocate;

    void OnEnable() override;
    void LateUpdate() override;
    /// Places the card for what mLocate reports now.
    void Place();
    Side ChosenSide() const { return mSide; }

  private:
    std::optional<Sight> mPlacedFor;
    engine::Vec2 mPlacedInRoom{-1, -1};
    Side mSide = Side::Built;
};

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
    RevivePanelPlacement* Placement = nullptr;
};

/// Builds a revive popup under a canvas object (inactive until opened) and wires its buttons.
/// withCountdown: the Revive popup; without: MissionRevive.
RevivePopupLayout BuildRevivePopup(engine::SceneObject& canvasRoot, bool withCountdown);

/// The run controller's "3", "2", "1" over the track: a large centred label, inactive.
engine::Text& BuildReviveCountdownLabel(engine::SceneObject& canvasRoot);
} // namespace loopway

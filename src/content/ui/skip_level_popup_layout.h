#pragma once
// The layout of popup SkipLevel: a card "Stuck here?" offering to skip the level for coins, with
// the five-second countdown (number and draining ring), a "Skip for" button with the price and a
// coin, and a close button. Registered with the layer's PopupManager.
//
//   SkipLevelPopup (root)   SkipLevelPopup, CountdownTimerController, SkipLevelCountdownMediator
//     Panel
//       Title, Message
//       CountdownTrack, CountdownFill, CountdownHole, Countdown
//       SkipButton/Label, Price, Coin
//       CloseButton

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
class Text;
} // namespace engine
struct PopupLayer;
class CountdownTimerController;
class SkipLevelPopup;

namespace skip_layout
{
constexpr std::string_view TITLE = "Stuck here?";
constexpr std::string_view MESSAGE = "Skip this level and play the next one.";
constexpr std::string_view SKIP_LABEL = "Skip for";
} // namespace skip_layout

struct SkipLevelPopupLayout
{
    engine::SceneObject* Root = nullptr;
    SkipLevelPopup* Popup = nullptr;
    CountdownTimerController* Countdown = nullptr;
    engine::Button* SkipButton = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Text* Price = nullptr;
};

/// Builds the popup under the layer, wires its buttons and registers it.
SkipLevelPopupLayout BuildSkipLevelPopup(const PopupLayer& layer);
} // namespace loopway

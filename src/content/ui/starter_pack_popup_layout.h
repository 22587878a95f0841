#pragma once
// The layout of popup StarterPack — a card offering 500 coins and no advertising for one price, with
// the window's countdown while an offer runs — and its indicator, a gift button at the end of the
// button panel's row on the title and post-run screens while the pack has not been bought.

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
class Text;
} // namespace engine
struct HudLayout;
struct PopupLayer;
class StarterPackIndicator;
class StarterPackPopup;

namespace starter_pack_layout
{
constexpr std::string_view TITLE = "Starter Pack";
constexpr std::string_view COINS = "500";
constexpr std::string_view COINS_DETAIL = "coins";
constexpr std::string_view NO_ADS = "No Ads";
constexpr std::string_view NO_ADS_DETAIL = "for good";
} // namespace starter_pack_layout

struct StarterPackPopupLayout
{
    engine::SceneObject* Root = nullptr;
    StarterPackPopup* Popup = nullptr;
    engine::Button* BuyButton = nullptr;
    engine::Button* CloseButton = nullptr;
    /// The window's countdown; shown only while an offer runs.
    engine::SceneObject* Timer = nullptr;
};

/// Builds the popup under the layer, wires its buttons and registers it.
StarterPackPopupLayout BuildStarterPackPopup(const PopupLayer& layer);

struct StarterPackIndicatorLayout
{
    engine::Button* Button = nullptr;
    StarterPackIndicator* Indicator = nullptr;
};

/// The gift button, the last of the HUD's button panel row (built by BuildHud).
StarterPackIndicatorLayout BuildStarterPackIndicator(const HudLayout& hud);
} // namespace loopway

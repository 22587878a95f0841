#pragma once
// The layout of popup Store: a rounded card with the title, the balance, the three coin packs, the
// no-ads offer and the video offer, each with a large button; the buttons are wired to StorePopup's
// handlers and the popup is registered with the layer's PopupManager.

#include <string_view>

namespace loopway
{
struct PopupLayer;
class StorePopup;

namespace store_layout
{
constexpr std::string_view TITLE = "Store";
constexpr std::string_view COINS_LABEL = "coins";
constexpr std::string_view NO_ADS_TITLE = "No Ads";
constexpr std::string_view NO_ADS_DETAIL = "Play without advertising";
constexpr std::string_view RV_LABEL = "Watch a video";
constexpr std::string_view PRICE_PLACEHOLDER = "..."; // until the popup reads the prices
} // namespace store_layout

/// Builds the Store popup under the layer and registers it; returns its behaviour.
StorePopup& BuildStorePopup(const PopupLayer& layer);
} // namespace loopway

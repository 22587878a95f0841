#pragma once
// The layout of popup Statistics: a rounded card with a heading, the two statistics lines on cards
// of their own (large enough to read at arm's length on a phone), an OK button and the corner close
// button; both buttons call StatisticsPopup::OnCloseButtonClicked. The popup is registered with the
// layer's PopupManager.

#include <string_view>

namespace loopway
{
struct PopupLayer;
class StatisticsPopup;

namespace statistics_layout
{
constexpr std::string_view TITLE = "STATISTICS";
constexpr std::string_view OK_LABEL = "OK";
} // namespace statistics_layout

/// Builds the Statistics popup under the layer and registers it; returns its behaviour.
StatisticsPopup& BuildStatisticsPopup(const PopupLayer& layer);
} // namespace loopway

#pragma once
// The layouts of the two notices: popup NoInternet ("No connection") and popup RestoreSuccessful
// ("Purchases restored"). Each is a small rounded card with a title, one line of explanation, an OK
// button and a close button; both close the popup through their behaviour.

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
} // namespace engine
struct PopupLayer;
class NoInternetPopup;
class RestorePopup;

namespace notice_layout
{
constexpr std::string_view NO_INTERNET_TITLE = "No connection";
constexpr std::string_view NO_INTERNET_MESSAGE = "Connect to the internet and try again.";
constexpr std::string_view RESTORE_TITLE = "Purchases restored";
constexpr std::string_view RESTORE_MESSAGE = "Everything you bought is yours again.";
constexpr std::string_view OK_LABEL = "OK";
} // namespace notice_layout

struct NoticePopupLayout
{
    engine::SceneObject* Root = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Button* OkButton = nullptr;
};

struct NoInternetPopupLayout : NoticePopupLayout
{
    NoInternetPopup* Popup = nullptr;
};

struct RestorePopupLayout : NoticePopupLayout
{
    RestorePopup* Popup = nullptr;
};

/// Builds popup NoInternet under the layer and registers it.
NoInternetPopupLayout BuildNoInternetPopup(const PopupLayer& layer);
/// Builds popup RestoreSuccessful under the layer and registers it.
RestorePopupLayout BuildRestorePopup(const PopupLayer& layer);
} // namespace loopway

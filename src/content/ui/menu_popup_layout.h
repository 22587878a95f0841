#pragma once
// The layout of popup Menu, opened from the in-run menu button: a rounded card titled "Settings" with
// a close button; the sound, music and vibration switches; Resume (back to the paused run) and Home
// (leave the run for the title screen); then two columns of thumb-sized buttons (tutorial, credits,
// rate us, no ads, restore purchases, achievements), the game-services login / logout in one place,
// and the legal row at the bottom (terms of use and privacy policy, or privacy settings).
// MenuPopup on the root drives it; the layout is registered with the layer's PopupManager.

#include "ui/menu_popup.h"

#include <string>
#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
class Toggle;
} // namespace engine
struct PopupLayer;

namespace menu_layout
{
constexpr std::string_view TITLE = "Settings";
constexpr std::string_view SOUND_LABEL = "Sound";
constexpr std::string_view MUSIC_LABEL = "Music";
constexpr std::string_view VIBRATION_LABEL = "Vibration";
constexpr std::string_view MOTION_LABEL = "Motion";
constexpr std::string_view ON_LABEL = "On";
constexpr std::string_view OFF_LABEL = "Off";
constexpr std::string_view RESUME_LABEL = "Resume";
constexpr std::string_view HOME_LABEL = "Home";
constexpr std::string_view TUTORIAL_LABEL = "How to play";
constexpr std::string_view CREDITS_LABEL = "Credits";
constexpr std::string_view RATE_US_LABEL = "Rate us";
constexpr std::string_view NO_ADS_LABEL = "No ads";
constexpr std::string_view RESTORE_LABEL = "Restore purchases";
constexpr std::string_view ACHIEVEMENTS_LABEL = "Achievements";
constexpr std::string_view LOGIN_LABEL = "Sign in to game services";
constexpr std::string_view LOGOUT_LABEL = "Sign out of game services";
constexpr std::string_view TERMS_LABEL = "Terms of use";
constexpr std::string_view PRIVACY_POLICY_LABEL = "Privacy policy";
constexpr std::string_view PRIVACY_SETTINGS_LABEL = "Privacy settings";
} // namespace menu_layout

/// What the menu needs from the app: the legal pages' addresses and the browser.
struct MenuPopupSettings
{
    std::string TermsOfUseUrl;
    std::string PrivacyPolicyUrl;
    MenuPopup::UrlOpener OpenUrl;
};

struct MenuPopupLayout
{
    engine::SceneObject* Root = nullptr;
    MenuPopup* Menu = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Button* ResumeButton = nullptr;
    engine::Button* HomeButton = nullptr;
    engine::Toggle* SoundToggle = nullptr;
    engine::Toggle* MusicToggle = nullptr;
    engine::Toggle* VibrationToggle = nullptr;
    engine::Toggle* MotionToggle = nullptr;
    engine::Button* TutorialButton = nullptr;
    engine::Button* CreditsButton = nullptr;
    engine::Button* RateUsButton = nullptr;
    engine::Button* NoAdsButton = nullptr;
    engine::Button* RestoreButton = nullptr;
    engine::Button* AchievementsButton = nullptr;
    engine::Button* LoginButton = nullptr;
    engine::Button* LogoutButton = nullptr;
    engine::Button* TermsOfUseButton = nullptr;
    engine::Button* PrivacyPolicyButton = nullptr;
    engine::Button* PrivacySettingsButton = nullptr;
};

/// Builds the popup under the layer, wires every control to MenuPopup and registers it. The menu
/// starts in PrivacyPolicy mode (the start-up switches it once the SDK answers).
MenuPopupLayout BuildMenuPopup(const PopupLayer& layer, MenuPopupSettings settings);
} // namespace loopway

#pragma once
// MenuPopup: the behaviour on popup Menu, the settings menu opened from the in-run menu button.
// Sound, music and vibration toggles mirror Settings; the no-ads button follows the purchase state and
// the login / logout buttons the game-services login, all kept current through the services' events
// while the behaviour lives (it subscribes when its object is first activated, i.e. on the first
// opening). Every control plays the button sound and reports its click with location "menu".
//
// The web addresses of the legal pages are settings; they open through mOpenUrl, which the app
// provides (the system browser) and tests replace with a recorder.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <functional>
#include <string>
#include <string_view>

namespace loopway::engine
{
class Button;
class SceneObject;
class Toggle;
} // namespace loopway::engine

namespace loopway
{
/// Which legal controls the menu offers: the two page links, or the SDK's privacy settings.
enum class PrivacyMode : int
{
    PrivacyPolicy = 0,
    PrivacySettings = 1,
};

class MenuPopup final : public engine::Cloneable<MenuPopup, engine::Behaviour>
{
  public:
    /// Opens a web address in the system browser.
    using UrlOpener = std::function<void(const std::string&)>;

    /// The menu's UI location in analytics.
    static constexpr std::string_view LOCATION = "menu";

    /// Raised after the rate-us click was reported; the start-up runs the rate-us flow.
    engine::Event<> OnRateUsButtonClicked;
    /// Raised after the privacy-settings click was reported; the start-up opens the SDK's settings.
    engine::Event<> OnPrivacySettingsClicked;
    /// Raised after the menu closed for Home; the start-up cancels the run and shows the title.
    engine::Event<> OnHomeButtonClicked;

    // --- Editor-set (children of the popup; remapped in a clone) ------------------------------
    engine::Toggle* mSoundToggle = nullptr;
    engine::Toggle* mMusicToggle = nullptr;
    engine::Toggle* mVibrationToggle = nullptr;
    /// On: full motion; off: reduced motion.
    engine::Toggle* mMotionToggle = nullptr;
    engine::Button* mNoAdsButton = nullptr;
    engine::Button* mGpgsLoginButton = nullptr;
    engine::Button* mGpgsLogoutButton = nullptr;
    engine::SceneObject* mPrivacySettingsButton = nullptr;
    engine::SceneObject* mPrivacyPolicyButton = nullptr;
    engine::SceneObject* mTermsOfUseButton = nullptr;

    // --- Settings -----------------------------------------------------------------------------
    std::string mTermsOfUseUrl;
    std::string mPrivacyPolicyUrl;
    /// Empty: the address is only logged.
    UrlOpener mOpenUrl;

    MenuPopup() = default;
    /// A clone copies the references and settings; it subscribes on its own when it awakes.
    MenuPopup(const MenuPopup& other);
    ~MenuPopup() override;

    /// Subscribes to the settings, purchase and login events, then refreshes everything.
    void Awake() override;
    /// The first frame: refreshes everything again.
    void Start() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// Shows either the privacy-settings button or the two legal-page buttons.
    void SetPrivacyMode(PrivacyMode mode);

    void RefreshToggles();
    void RefreshNoAdsButton();
    void RefreshLoginButtons();

    // Control handlers (wired by the popup's layout).
    void OnCloseButtonClicked();
    void OnResumeButtonClicked();
    void OnHomeClicked();
    void OnSoundToggleChanged(bool value);
    void OnMusicToggleChanged(bool value);
    void OnVibrationToggleChanged(bool value);
    void OnMotionToggleChanged(bool value);
    void OnTutorialButtonClicked();
    void OnNoAdsClicked();
    void OnRateUsClicked();
    void OnRestorePurchasesClicked();
    void OnCreditsClicked();
    void OnTermsOfUseClicked();
    void OnPrivacyPolicyClicked();
    void OnPrivacySettingsButtonClicked();
    void OnLoginClicked();
    void OnLogoutClicked();
    void OnAchievementsClicked();

  private:
    void Subscribe();
    void Unsubscribe();
    void OpenUrl(const std::string& url) const;
    static void Report(std::string_view buttonName);

    bool mSubscribed = false;
    engine::EventHandle mSettingsHandle, mIapReadyHandle, mPurchaseHandle, mLoggedInHandle, mLoggedOutHandle;
};
} // namespace loopway

#include "ui/menu_popup.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/settings.h"
#include "game/ui_event_dispatcher.h"
#include "services/gpgs_login_service.h"
#include "services/iap_service.h"
#include "services/social_achievements_service.h"

namespace loopway
{
MenuPopup::MenuPopup(const MenuPopup& other)
    : Cloneable(other), mSoundToggle(other.mSoundToggle), mMusicToggle(other.mMusicToggle),
      mVibrationToggle(other.mVibrationToggle), mMotionToggle(other.mMotionToggle),
      mNoAdsButton(other.mNoAdsButton), mGpgsLoginButton(other.mGpgsLoginButton),
      mGpgsLogoutButton(other.mGpgsLogoutButton), mPrivacySettingsButton(other.mPrivacySettingsButton),
      mPrivacyPolicyButton(other.mPrivacyPolicyButton), mTermsOfUseButton(other.mTermsOfUseButton),
      mTermsOfUseUrl(other.mTermsOfUseUrl), mPrivacyPolicyUrl(other.mPrivacyPolicyUrl),
      mOpenUrl(other.mOpenUrl)
{
}

void MenuPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mSoundToggle, mMusicToggle, mVibrationToggle, mMotionToggle, mNoAdsButton, mGpgsLoginButton,
         mGpgsLogoutButton, mPrivacySettingsButton, mPrivacyPolicyButton, mTermsOfUseButton);
}

void MenuPopup::Awake()
{
    // Refreshed here too, not only on the first frame: the popup is drawn in the frame it was opened
    // in. Before subscribing: the first use of a service may create it, and a null purchase service
    // announces itself ready from its constructor, which would call back into Instance() mid-creation.
    RefreshToggles();
    RefreshNoAdsButton();
    RefreshLoginButtons();
    Subscribe();
}

void MenuPopup::Start()
{
    RefreshToggles();
    RefreshNoAdsButton();
    RefreshLoginButtons();
}

void MenuPopup::OnDestroy()
{
    mSubscriptions.Clear();
}

void MenuPopup::Subscribe()
{
    if (!mSubscriptions.IsEmpty())
        return;
    mSubscriptions += Settings::OnSettingsChanged.Add([this] { RefreshToggles(); });
    mSubscriptions += IapService::OnIapServiceReady.Add([this] { RefreshNoAdsButton(); });
    mSubscriptions += IapService::OnPurchaseComplete.Add([this](IapItem) { RefreshNoAdsButton(); });
    mSubscriptions += GpgsLoginService::OnLoggedIn.Add([this] { RefreshLoginButtons(); });
    mSubscriptions += GpgsLoginService::OnLoggedOut.Add([this] { RefreshLoginButtons(); });
}

void MenuPopup::RefreshToggles()
{
    // Without notifying: mirroring a stored value is not a click.
    if (mSoundToggle)
        mSoundToggle->SetIsOnWithoutNotify(Settings::IsSoundEnabled());
    if (mMusicToggle)
        mMusicToggle->SetIsOnWithoutNotify(Settings::IsMusicEnabled());
    if (mVibrationToggle)
        mVibrationToggle->SetIsOnWithoutNotify(Settings::IsVibrationEnabled());
    if (mMotionToggle)
        mMotionToggle->SetIsOnWithoutNotify(!Settings::IsReducedMotionEnabled());
}

void MenuPopup::RefreshNoAdsButton()
{
    if (mNoAdsButton)
        mNoAdsButton->SetInteractable(!IapService::Instance().AreAdsDisabled());
}

void MenuPopup::RefreshLoginButtons()
{
    const bool loggedIn = GpgsLoginService::Instance().IsLoggedIn();
    if (mGpgsLoginButton)
        mGpgsLoginButton->Owner().SetActive(!loggedIn);
    if (mGpgsLogoutButton)
        mGpgsLogoutButton->Owner().SetActive(loggedIn);
}

void MenuPopup::SetPrivacyMode(PrivacyMode mode)
{
    const bool settings = mode == PrivacyMode::PrivacySettings;
    if (mPrivacySettingsButton)
        mPrivacySettingsButton->SetActive(settings);
    if (mPrivacyPolicyButton)
        mPrivacyPolicyButton->SetActive(!settings);
    if (mTermsOfUseButton)
        mTermsOfUseButton->SetActive(!settings);
}

void MenuPopup::Report(std::string_view buttonName)
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, buttonName);
}

void MenuPopup::OpenUrl(const std::string& url) const
{
    if (mOpenUrl)
        mOpenUrl(url);
    else
        engine::Log::Info("MenuPopup::OpenUrl", "no browser to open " + url);
}

// --- Handlers ----------------------------------------------------------------------------------

void MenuPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    Report("closeButton");
}

void MenuPopup::OnResumeButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    Report("resumeButton");
}

void MenuPopup::OnHomeClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    Report("homeButton");
    OnHomeButtonClicked.Raise();
}

// The toggles store first and play the sound after, so switching sound on is heard and switching it
// off is not.
void MenuPopup::OnSoundToggleChanged(bool value)
{
    Settings::SetSoundEnabled(value);
    ButtonSound::Play();
    Report("soundButton");
}

void MenuPopup::OnMusicToggleChanged(bool value)
{
    Settings::SetMusicEnabled(value);
    ButtonSound::Play();
    Report("musicButton");
}

void MenuPopup::OnVibrationToggleChanged(bool value)
{
    Settings::SetVibrationEnabled(value);
    ButtonSound::Play();
    Report("vibrationButton");
}

void MenuPopup::OnMotionToggleChanged(bool value)
{
    Settings::SetReducedMotionEnabled(!value);
    ButtonSound::Play();
    Report("motionButton");
}

void MenuPopup::OnTutorialButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().OpenPopup(Popup::Tutorial);
    Report("tutorialButton");
}

void MenuPopup::OnNoAdsClicked()
{
    ButtonSound::Play();
    Report("noAds");
    IapService::Instance().InitiatePurchase(IapItem::NoAds);
}

void MenuPopup::OnRateUsClicked()
{
    ButtonSound::Play();
    Report("rateUs");
    OnRateUsButtonClicked.Raise();
}

void MenuPopup::OnRestorePurchasesClicked()
{
    ButtonSound::Play();
    Report("restorePurchases");
    IapService::Instance().RestorePurchases();
}

void MenuPopup::OnCreditsClicked()
{
    ButtonSound::Play();
    Report("credits");
    PopupManager::Instance().OpenPopup(Popup::Credits);
}

void MenuPopup::OnTermsOfUseClicked()
{
    ButtonSound::Play();
    OpenUrl(mTermsOfUseUrl);
    Report("termsOfUseButton");
}

void MenuPopup::OnPrivacyPolicyClicked()
{
    ButtonSound::Play();
    OpenUrl(mPrivacyPolicyUrl);
    Report("privacyPolicyButton");
}

void MenuPopup::OnPrivacySettingsButtonClicked()
{
    ButtonSound::Play();
    Report("privacySettingsButton");
    OnPrivacySettingsClicked.Raise();
}

void MenuPopup::OnLoginClicked()
{
    ButtonSound::Play();
    Report("loginButton");
    GpgsLoginService::Instance().Login();
}

void MenuPopup::OnLogoutClicked()
{
    ButtonSound::Play();
    Report("logoutButton");
    GpgsLoginService::Instance().Logout();
}

void MenuPopup::OnAchievementsClicked()
{
    ButtonSound::Play();
    Report("achievementsButton");
    SocialAchievementsService::Instance().ShowAchievements();
}
} // namespace loopway

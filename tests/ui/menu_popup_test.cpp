// The settings menu as the player uses it: built by its layout on the popup layer, tapped through the
// event system, with recording services behind it. Every step lands in one log, in the order it
// happened, so the order of sound, storing, reporting and acting is checked along with the acts.

#include "ui/menu_popup.h"

#include "content/ui/menu_popup_layout.h"
#include "content/ui/popup_layer.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/settings.h"
#include "game/ui_event_dispatcher.h"
#include "progression/prefs_fixture.h"
#include "services/gpgs_login_service.h"
#include "services/iap_service.h"
#include "services/social_achievements_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using engine::Vec2;

namespace
{
constexpr float DT = 1.0f / 120.0f;

// Points at the running fixture's event list and is null between tests. The services and handlers
// write through it because most of them have no reference to the fixture.
std::vector<std::string>* gLog = nullptr;
// Does nothing while no log is set, so a service that outlives a test cannot write into a list
// that is gone.
void Note(std::string line)
{
    if (gLog)
        gLog->push_back(std::move(line));
}

// Logs purchase and restore requests without completing them. A test that wants a finished
// purchase sets mNoAds and raises the notification itself.
class RecordingIap final : public IapService
{
  public:
    bool mNoAds = false;
    bool IsPurchased(IapItem item) const override { return item == IapItem::NoAds && mNoAds; }
    std::string GetItemPrice(IapItem) const override { return "$1"; }

  protected:
    // Logs the item as its enum number, which is why the no-ads button is expected to give
    // "purchase 0".
    void InitiatePurchaseImpl(IapItem item) override { Note("purchase " + std::to_string(int(item))); }
    void RestorePurchasesImpl() override { Note("restore"); }
};

/// Answers as told; login and logout only take note (the test raises the events itself).
class RecordingLogin final : public GpgsLoginService
{
  public:
    // Changing this raises no event, so a test can tell what the menu reads when it opens from
    // what it learns through a notification.
    bool mLoggedIn = false;
    bool IsLoggedIn() const override { return mLoggedIn; }
    void Login() override { Note("login"); }
    void Logout() override { Note("logout"); }
};

// Only the request to show the achievements is logged; unlocking one is ignored.
class RecordingAchievements final : public SocialAchievementsService
{
  public:
    void UnlockAchievement(const std::string&, float, const std::string&) override {}

  protected:
    void ShowAchievementsImpl() override { Note("achievements"); }
};

// Builds the real menu on a real popup layer, with the stores, login and browser replaced by
// entries in mEvents. Tests open the menu, tap controls at their place on screen and compare the
// whole log, so an extra or misplaced step fails as well as a missing one.
class MenuPopupTest : public test::PrefsFixture
{
  protected:
    // The services are installed before the menu is built, so it finds the recording ones from the
    // start. The log is set before that, so nothing they note is lost.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        gLog = &mEvents;
        auto iap = std::make_unique<RecordingIap>();
        // The raw pointer is taken before ownership moves to the service holder. It stays usable
        // until TearDown installs the null service.
        mIap = iap.get();
        IapService::SetServiceImplementation(std::move(iap));
        auto login = std::make_unique<RecordingLogin>();
        mLogin = login.get();
        GpgsLoginService::SetServiceImplementation(std::move(login));
        SocialAchievementsService::SetServiceImplementation(std::make_unique<RecordingAchievements>());

        engine::Time::Reset(DT);
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({1080, 1920}, 420);
        // Without an event system in the world, the touches added to the input would reach no
        // control.
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        mLayer = BuildPopupLayer(*mWorld, mWorld->Layers().Add("Popups", 20));
        MenuPopupSettings settings;
        settings.TermsOfUseUrl = "https://terms";
        settings.PrivacyPolicyUrl = "https://privacy";
        // Takes the place of opening a browser, so the address and its position in the order can
        // be checked.
        settings.OpenUrl = [](const std::string& url) { Note("url " + url); };
        mMenu = BuildMenuPopup(mLayer, std::move(settings));
        // The popups the menu leads to, as bare objects.
        for (Popup popup : {Popup::Tutorial, Popup::Credits})
            mLayer.manager->SetPopup(popup,
                                     &mWorld->CreateObject(std::string(PopupName(popup)), &mLayer.Root()));

        // Reads the setting at the moment the sound is raised. That is how the log shows whether a
        // toggle stored its value before or after its click sound.
        mHandles.sound = ButtonSound::OnPlay.Add(
            [] { Note(std::string("sound ") + (Settings::IsSoundEnabled() ? "heard" : "silent")); });
        mHandles.click = UiEventDispatcher::OnClick.Add(
            [](const ClickInfo& c) { Note("click " + c.location + "/" + c.buttonName); });
        // These events belong to the manager and the menu, which go with the world, so their
        // handles are not kept. The sound and click events above are static and have to be removed
        // by hand.
        mLayer.manager->OnPopupOpened.Add([](Popup p) { Note("open " + std::string(PopupName(p))); });
        mLayer.manager->OnPopupClosed.Add([](Popup p) { Note("close " + std::string(PopupName(p))); });
        mMenu.Menu->OnRateUsButtonClicked.Add([] { Note("rate us"); });
        mMenu.Menu->OnPrivacySettingsClicked.Add([] { Note("privacy settings"); });
        mMenu.Menu->OnHomeButtonClicked.Add([] { Note("home"); });
    }
    // The world is destroyed while the recording services are still installed, so the menu can let
    // go of them as it is torn down. The log pointer is cleared after that, because mEvents is
    // still alive to take anything noted on the way.
    void TearDown() override
    {
        ButtonSound::OnPlay.Remove(mHandles.sound);
        UiEventDispatcher::OnClick.Remove(mHandles.click);
        mWorld.reset();
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        GpgsLoginService::SetServiceImplementation(std::make_unique<NullGpgsLoginService>());
        SocialAchievementsService::SetServiceImplementation(
            std::make_unique<NullSocialAchievementsService>());
        gLog = nullptr;
        PrefsFixture::TearDown();
    }

    // Clears the log after the frame, so the opening's own entry does not show up in what a test
    // expects from the following tap.
    void Open()
    {
        mLayer.manager->OpenPopup(Popup::Menu);
        mWorld->RunFrame(DT);
        mEvents.clear();
    }
    Vec2 ScreenCentre(engine::Component& component)
    {
        mLayer.canvas->RefreshLayout();
        Vec2 corners[4];
        component.Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return mLayer.canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    // The touch list is emptied before each phase so that a frame holds one touch, first pressed
    // and then released under the same id. The final frame has none, which leaves the input idle
    // for the next tap.
    void Tap(engine::Component& control)
    {
        const Vec2 at = ScreenCentre(control);
        for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended})
        {
            mWorld->Input().ClearTouches();
            mWorld->Input().AddTouch({1, phase, at});
            mWorld->RunFrame(DT);
        }
        mWorld->Input().ClearTouches();
        mWorld->RunFrame(DT);
    }

    std::unique_ptr<engine::World> mWorld;
    PopupLayer mLayer;
    MenuPopupLayout mMenu;
    RecordingIap* mIap = nullptr;
    RecordingLogin* mLogin = nullptr;
    std::vector<std::string> mEvents;
    // Holds just the handles of the static events, the ones TearDown must remove.
    struct
    {
        engine::EventHandle sound, click;
    } mHandles;
};
} // namespace

TEST_F(MenuPopupTest, EveryControlPlaysTheSoundReportsWithMenuAndActsInItsOrder)
{
    struct Case
    {
        // A pointer to a layout member, so the table can name a button and the loop can look it up
        // in the fixture's own layout.
        engine::Button* MenuPopupLayout::*button;
        std::vector<std::string> expected;
    };
    // The order differs between controls on purpose of the check: closing comes before the click
    // report, and Home acts once more after it, while Credits reports first and then opens its
    // popup.
    const std::vector<Case> cases = {
        {&MenuPopupLayout::CloseButton, {"sound heard", "close Menu", "click menu/closeButton"}},
        {&MenuPopupLayout::ResumeButton, {"sound heard", "close Menu", "click menu/resumeButton"}},
        {&MenuPopupLayout::HomeButton, {"sound heard", "close Menu", "click menu/homeButton", "home"}},
        {&MenuPopupLayout::TutorialButton, {"sound heard", "open Tutorial", "click menu/tutorialButton"}},
        {&MenuPopupLayout::CreditsButton, {"sound heard", "click menu/credits", "open Credits"}},
        {&MenuPopupLayout::NoAdsButton, {"sound heard", "click menu/noAds", "purchase 0"}},
        {&MenuPopupLayout::RateUsButton, {"sound heard", "click menu/rateUs", "rate us"}},
        {&MenuPopupLayout::RestoreButton, {"sound heard", "click menu/restorePurchases", "restore"}},
        {&MenuPopupLayout::AchievementsButton,
         {"sound heard", "click menu/achievementsButton", "achievements"}},
        {&MenuPopupLayout::LoginButton, {"sound heard", "click menu/loginButton", "login"}},
        {&MenuPopupLayout::TermsOfUseButton,
         {"sound heard", "url https://terms", "click menu/termsOfUseButton"}},
        {&MenuPopupLayout::PrivacyPolicyButton,
         {"sound heard", "url https://privacy", "click menu/privacyPolicyButton"}},
    };
    for (const Case& c : cases)
    {
        engine::Button& button = *(mMenu.*c.button);
        SCOPED_TRACE(button.Owner().Name());
        // Some cases leave popups open: after the Tutorial button, both the tutorial and the menu
        // beneath it remain. Closing them all gives each case a menu opened on an empty stack, and
        // Open then drops the entries this causes.
        while (mLayer.manager->IsAnyPopupOpen())
            mLayer.manager->ClosePopup();
        Open();
        Tap(button);
        EXPECT_EQ(mEvents, c.expected);
    }

    // The controls that only show in the other modes.
    while (mLayer.manager->IsAnyPopupOpen())
        mLayer.manager->ClosePopup();
    // The mode and the login state are both set before opening, since the privacy settings and
    // logout buttons are hidden otherwise and could not be tapped.
    mMenu.Menu->SetPrivacyMode(PrivacyMode::PrivacySettings);
    mLogin->mLoggedIn = true;
    GpgsLoginService::NotifyLoggedIn();
    Open();
    Tap(*mMenu.PrivacySettingsButton);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"sound heard", "click menu/privacySettingsButton",
                                                 "privacy settings"}));
    mEvents.clear();
    // The privacy settings button leaves the menu open, so logout is tapped without opening it
    // again.
    Tap(*mMenu.LogoutButton);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"sound heard", "click menu/logoutButton", "logout"}));
}

TEST_F(MenuPopupTest, TogglesStoreTheSettingBeforeTheClickSoundSoSwitchingSoundOffIsSilent)
{
    Open();
    // With fresh preferences all four switches start on, which the single taps below rely on to
    // turn each one off.
    for (engine::Toggle* toggle :
         {mMenu.SoundToggle, mMenu.MusicToggle, mMenu.VibrationToggle, mMenu.MotionToggle})
        EXPECT_TRUE(toggle->IsOn()) << toggle->Owner().Name();

    // Turning sound off logs "sound silent" and turning it on logs "sound heard": in both
    // directions the new value is already stored when the click sound is raised.
    Tap(*mMenu.SoundToggle);
    EXPECT_FALSE(Settings::IsSoundEnabled());
    EXPECT_EQ(mEvents, (std::vector<std::string>{"sound silent", "click menu/soundButton"}));
    mEvents.clear();
    Tap(*mMenu.SoundToggle);
    EXPECT_TRUE(Settings::IsSoundEnabled());
    EXPECT_EQ(mEvents, (std::vector<std::string>{"sound heard", "click menu/soundButton"}));

    struct Case
    {
        engine::Toggle* toggle;
        // A plain function pointer, so the settings' static getters fit directly. The motion entry
        // is a lambda without captures, turned into such a pointer by the leading plus, and it
        // inverts the stored value to match the switch.
        bool (*setting)();
        const char* click;
    };
    for (const Case& c :
         {Case{mMenu.MusicToggle, &Settings::IsMusicEnabled, "click menu/musicButton"},
          Case{mMenu.VibrationToggle, &Settings::IsVibrationEnabled, "click menu/vibrationButton"},
          // The motion switch is on for full motion; off stores reduced motion.
          Case{mMenu.MotionToggle, +[] { return !Settings::IsReducedMotionEnabled(); },
               "click menu/motionButton"}})
    {
        mEvents.clear();
        Tap(*c.toggle);
        EXPECT_FALSE(c.setting());
        EXPECT_FALSE(c.toggle->IsOn());
        EXPECT_EQ(mEvents, (std::vector<std::string>{"sound heard", c.click}));
    }
}

// No frame runs between a change and its check, so the menu has to update inside the notification
// itself.
TEST_F(MenuPopupTest, AnOpenMenuFollowsSettingsPurchasesAndLoginAsTheyChange)
{
    Open();
    // A switch changed elsewhere shows at once, without counting as a click.
    Settings::SetMusicEnabled(false);
    EXPECT_FALSE(mMenu.MusicToggle->IsOn());
    EXPECT_TRUE(mEvents.empty());

    EXPECT_TRUE(mMenu.NoAdsButton->IsInteractable());
    // The flag comes first because the notification only says that something changed; the answer
    // is then read from the service.
    mIap->mNoAds = true;
    IapService::NotifyPurchaseComplete(IapItem::NoAds);
    EXPECT_FALSE(mMenu.NoAdsButton->IsInteractable());

    struct Step
    {
        bool loggedIn;
        void (*notify)();
    };
    EXPECT_TRUE(mMenu.LoginButton->Owner().ActiveSelf());
    EXPECT_FALSE(mMenu.LogoutButton->Owner().ActiveSelf());
    // Logs in and then out again, so each button is seen both appearing and disappearing. Before
    // each notification the logout button must still show the previous state, the opposite of the
    // new one.
    for (const Step& step :
         {Step{true, &GpgsLoginService::NotifyLoggedIn}, Step{false, &GpgsLoginService::NotifyLoggedOut}})
    {
        mLogin->mLoggedIn = step.loggedIn;
        // Nothing moves until the service says so.
        EXPECT_NE(mMenu.LogoutButton->Owner().ActiveSelf(), step.loggedIn);
        step.notify();
        EXPECT_EQ(mMenu.LoginButton->Owner().ActiveSelf(), !step.loggedIn);
        EXPECT_EQ(mMenu.LogoutButton->Owner().ActiveSelf(), step.loggedIn);
    }
}

// None of these service changes is announced, and the checks follow the opening without a frame.
// The menu therefore has to read the current state as it opens.
TEST_F(MenuPopupTest, StateChangedWhileClosedShowsOnTheFirstOpening)
{
    Settings::SetSoundEnabled(false);
    mIap->mNoAds = true;
    mLogin->mLoggedIn = true;
    mLayer.manager->OpenPopup(Popup::Menu);
    EXPECT_FALSE(mMenu.SoundToggle->IsOn());
    EXPECT_FALSE(mMenu.NoAdsButton->IsInteractable());
    EXPECT_FALSE(mMenu.LoginButton->Owner().ActiveSelf());
    EXPECT_TRUE(mMenu.LogoutButton->Owner().ActiveSelf());
}

TEST_F(MenuPopupTest, PrivacyModeShowsEitherTheSettingsButtonOrBothLegalPages)
{
    struct Case
    {
        PrivacyMode mode;
        bool settings, policy, terms;
    };
    // The second case also shows that the first mode is undone. The menu is not opened here, which
    // does not matter because ActiveSelf is the object's own flag, whatever its parents are.
    for (const Case& c : {Case{PrivacyMode::PrivacySettings, true, false, false},
                          Case{PrivacyMode::PrivacyPolicy, false, true, true}})
    {
        mMenu.Menu->SetPrivacyMode(c.mode);
        EXPECT_EQ(mMenu.PrivacySettingsButton->Owner().ActiveSelf(), c.settings);
        EXPECT_EQ(mMenu.PrivacyPolicyButton->Owner().ActiveSelf(), c.policy);
        EXPECT_EQ(mMenu.TermsOfUseButton->Owner().ActiveSelf(), c.terms);
    }
}

TEST_F(MenuPopupTest, DestroyedMenuHearsNoMoreEvents)
{
    Open();
    mWorld->Destroy(mMenu.Root);
    // Destroy by itself leaves the memory in place; this call releases it, so a leftover
    // subscription would really reach freed objects. The pointers in mMenu must not be used from
    // here on.
    mWorld->FreeDestroyed();
    // Would touch freed toggles and buttons if the menu still listened.
    Settings::SetSoundEnabled(false);
    IapService::NotifyIapServiceReady();
    GpgsLoginService::NotifyLoggedIn();
    GpgsLoginService::NotifyLoggedOut();
    // The test has nothing to compare: it passes by getting this far without a crash.
    SUCCEED();
}

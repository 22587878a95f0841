/*
 * Builds the settings popup as a tree of panel, switches and buttons, and connects each control to
 * a MenuPopup component on the popup's root. Positions are measured from the panel's centre and
 * worked out downwards from its top edge, except the legal row, which is placed up from the
 * bottom. The builder fills the returned layout and also hands MenuPopup the controls it has to
 * change later, then registers the finished root with the popup manager. Two small behaviours keep
 * running afterwards: one writes each switch's state as text, the other settles a shared label
 * size on the first frame the menu is up.
 */
#include "content/ui/menu_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/popup_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace loopway
{
namespace
{
using engine::Vec2;

// Sized to fit the shortest supported screen (3:4, 1440 canvas units tall) with a margin, and wider
// than the other cards: two columns of buttons whose labels read at nearly the full button size.
constexpr float PANEL_WIDTH = 1000;
constexpr float PAD = 36;
// Against the 1440-unit screen this leaves 50 units free above and 50 below.
constexpr Vec2 PANEL_SIZE{PANEL_WIDTH, 1340};
constexpr float INNER_WIDTH = PANEL_WIDTH - 2 * PAD; // 928
constexpr float COLUMN_GAP = 20;
// Half of what is left after the gap: (928 - 20) / 2 = 454. With centres at plus and minus 237,
// the columns span -464 to -10 and 10 to 464, which are exactly the panel's inner edges.
constexpr float COLUMN_WIDTH = (INNER_WIDTH - COLUMN_GAP) * 0.5f;
constexpr float COLUMN_X = (COLUMN_WIDTH + COLUMN_GAP) * 0.5f;
constexpr Vec2 HALF_BUTTON{COLUMN_WIDTH, 140};
constexpr Vec2 WIDE_BUTTON{INNER_WIDTH, 130};
constexpr Vec2 LEGAL_BUTTON{COLUMN_WIDTH, 116};
constexpr Vec2 TOGGLE_SIZE{214, 150};
// Distance between the centres of neighbouring button rows: a 140-unit button plus a 16-unit gap.
// A taller HALF_BUTTON needs a larger step, or the rows will touch.
constexpr float ROW_STEP = 156;
/// A label's margins inside its button: enough for the rounded ends, no more, so two lines of
/// "Restore purchases" still read at the size of the others.
constexpr Vec2 LABEL_MARGIN{24, 6};
constexpr engine::Color TOGGLE_OFF{0.7f, 0.7f, 0.74f, 1};

/// Writes "On" or "Off" under a switch's name, so its state does not rest on colour alone.
class ToggleStateText final : public engine::Cloneable<ToggleStateText, engine::Behaviour>
{
  public:
    // Both pointers are dereferenced without a check in Show, so they must be set before the first
    // OnEnable or LateUpdate that reaches it.
    engine::Toggle* mToggle = nullptr;
    engine::Text* mText = nullptr;

    ToggleStateText() = default;
    // Written out by hand, so a new member is left at its default in a clone unless it is added
    // here, and a new pointer also belongs in References.
    ToggleStateText(const ToggleStateText& other)
        : Cloneable(other), mToggle(other.mToggle), mText(other.mText)
    {
    }
    void References(engine::ReferenceVisitor& refs) { refs(mToggle, mText); }
    void OnEnable() override { Show(); }
    // The state is polled each frame rather than taken from OnValueChanged, so the text also
    // follows a change made through SetIsOnWithoutNotify.
    void LateUpdate() override { Show(); }

  private:
    void Show()
    {
        const std::string_view state = mToggle->IsOn() ? menu_layout::ON_LABEL : menu_layout::OFF_LABEL;
        if (mText->GetText() != state) // only on a change: no new string every frame
            mText->SetText(state);
    }
};

/// A switch: grey when off, the check graphic (green, same shape) over it when on, the name on top
/// and its state under it.
engine::Toggle& MakeToggle(engine::SceneObject& parent, std::string_view name, std::string_view label,
                           Vec2 position)
{
    // The background is the switch's root object: the check, both labels, the Toggle and the
    // ToggleStateText all hang from it.
    engine::Image& background =
        theme::MakeRoundedRect(parent, name, TOGGLE_SIZE, position, TOGGLE_OFF, theme::BUTTON_RADIUS);
    engine::SceneObject& object = background.Owner();
    engine::Image& check =
        theme::MakeRoundedRect(object, "Check", TOGGLE_SIZE, {0, 0}, theme::PRIMARY, theme::BUTTON_RADIUS);
    // The check has the same size as the background and lies over it, so it must let touches
    // through to the background, which is the toggle's target graphic.
    check.SetRaycastTarget(false);
    engine::Text& text = theme::MakeLabel(object, "Label", label, theme::BUTTON_TEXT_SIZE,
                                          theme::TEXT_ON_BUTTON, {TOGGLE_SIZE.x - 16, 70}, {0, 22}, true);
    // The state's box spans -63 to -17 and the name's box above it -13 to 57, so the two lines
    // stay 4 units apart and inside the 150-unit switch.
    engine::Text& state = theme::MakeLabel(object, "State", menu_layout::ON_LABEL, theme::BODY_SIZE * 0.8f,
                                           theme::TEXT_ON_BUTTON, {TOGGLE_SIZE.x - 40, 46}, {0, -40});
    for (engine::Text* t : {&text, &state})
    {
        t->SetRaycastTarget(false);
        t->SetWrap(false);
    }
    engine::Toggle& toggle = object.AddComponent<engine::Toggle>();
    toggle.SetTargetGraphic(&background);
    toggle.SetCheckGraphic(&check);
    // The switch starts on, matching the "On" text above, and no change handler runs for this
    // initial value.
    toggle.SetIsOnWithoutNotify(true);
    auto& stateText = object.AddComponent<ToggleStateText>();
    stateText.mToggle = &toggle;
    stateText.mText = &state;
    return toggle;
}

/// Gives the menu's button labels one size: the largest every one of them fits at (each alone would
/// best-fit to its own). Measured once, on the first frame the menu shows.
class UniformLabelSize final : public engine::Cloneable<UniformLabelSize, engine::Behaviour>
{
  public:
    // The labels that share one size. They are not owned here, and the list must be complete
    // before the first LateUpdate, because nothing is measured after that.
    std::vector<engine::Text*> mLabels;
    void References(engine::ReferenceVisitor& refs) { refs(mLabels); }
    void LateUpdate() override
    {
        // An empty list does not count as done, so the measurement waits until there are labels.
        if (mDone || mLabels.empty())
            return;
        // Starting from the normal button size makes it the upper limit. Labels on hidden buttons
        // are left out of the minimum, yet the loop below gives them the result too.
        float least = theme::BUTTON_TEXT_SIZE;
        for (engine::Text* label : mLabels)
            if (label->Owner().ActiveInHierarchy())
                least = std::min(least, label->ResolvedFontSize());
        for (engine::Text* label : mLabels)
        {
            // Best fit has to be switched off, or each label would go back to choosing its own
            // size. The common size is cut to a whole number: labels resolving to 52.6 and 47.9
            // both end at 47.
            label->SetBestFit(false, least, least);
            label->SetFontSize(std::trunc(least));
        }
        mDone = true;
    }

  private:
    bool mDone = false;
};

// Makes a themed button, widens its label's box and routes the click to a MenuPopup method given
// as a member pointer, so each button's action is named where the button is built.
engine::Button& MakeMenuButton(engine::SceneObject& panel, std::string_view name, std::string_view label,
                               theme::ButtonStyle style, Vec2 size, Vec2 position, MenuPopup& menu,
                               void (MenuPopup::*onClick)())
{
    engine::Button& button = theme::MakeButton(panel, name, label, style, size, position);
    // For a HALF_BUTTON the label gets 454 - 48 = 406 by 140 - 12 = 128 units.
    theme::ButtonLabel(button).Owner().GetComponent<engine::RectTransform>()->SetSizeDelta(
        size - LABEL_MARGIN * 2.0f);
    // One word shrinks to fit rather than breaking in two.
    if (label.find(' ') == std::string_view::npos)
        theme::ButtonLabel(button).SetWrap(false);
    // The handler keeps a reference to the menu, so the menu must outlive the button's clicks;
    // both belong to the same popup tree. The member pointer is captured by value.
    button.OnClick.Add([&menu, onClick] { (menu.*onClick)(); });
    return button;
}
} // namespace

// Settings come in by value so that their strings and the opener can be moved into the menu. The
// layer's manager must be valid, since it is used unchecked at the end.
MenuPopupLayout BuildMenuPopup(const PopupLayer& layer, MenuPopupSettings settings)
{
    MenuPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "MenuPopup");
    result.Root = &root;
    MenuPopup& menu = root.AddComponent<MenuPopup>();
    result.Menu = &menu;
    menu.mTermsOfUseUrl = std::move(settings.TermsOfUseUrl);
    menu.mPrivacyPolicyUrl = std::move(settings.PrivacyPolicyUrl);
    menu.mOpenUrl = std::move(settings.OpenUrl);

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    // Half the height, 670, is the y of the panel's upper edge seen from its centre. The rows
    // below follow from it: switches at 415, the run's buttons at 245, the grid from 77.
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", menu_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {600, 120},
                     {0, top - 95}, true);
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);
    result.CloseButton->OnClick.Add([&menu] { menu.OnCloseButtonClicked(); });

    // The switches.
    const float toggleY = top - 255;
    // Four across the panel with even gaps: sound, music, vibration, motion.
    const float toggleStep = TOGGLE_SIZE.x + (INNER_WIDTH - 4 * TOGGLE_SIZE.x) / 3;
    // The step is 214 + (928 - 856) / 3 = 238, so the four centres lie at -357, -119, 119 and 357,
    // and the outer switches end at the inner edges, 464 units from the centre.
    result.SoundToggle =
        &MakeToggle(panel, "SoundToggle", menu_layout::SOUND_LABEL, {-1.5f * toggleStep, toggleY});
    result.MusicToggle =
        &MakeToggle(panel, "MusicToggle", menu_layout::MUSIC_LABEL, {-0.5f * toggleStep, toggleY});
    result.VibrationToggle =
        &MakeToggle(panel, "VibrationToggle", menu_layout::VIBRATION_LABEL, {0.5f * toggleStep, toggleY});
    result.MotionToggle =
        &MakeToggle(panel, "MotionToggle", menu_layout::MOTION_LABEL, {1.5f * toggleStep, toggleY});
    // Handlers are attached after MakeToggle has set the starting value, so building the menu
    // triggers none of them.
    result.MotionToggle->OnValueChanged.Add([&menu](bool on) { menu.OnMotionToggleChanged(on); });
    menu.mMotionToggle = result.MotionToggle;
    result.SoundToggle->OnValueChanged.Add([&menu](bool on) { menu.OnSoundToggleChanged(on); });
    result.MusicToggle->OnValueChanged.Add([&menu](bool on) { menu.OnMusicToggleChanged(on); });
    result.VibrationToggle->OnValueChanged.Add([&menu](bool on) { menu.OnVibrationToggleChanged(on); });
    menu.mSoundToggle = result.SoundToggle;
    menu.mMusicToggle = result.MusicToggle;
    menu.mVibrationToggle = result.VibrationToggle;

    // The run: back to it, or home.
    const float runY = toggleY - 170;
    using Style = theme::ButtonStyle;
    result.ResumeButton =
        &MakeMenuButton(panel, "ResumeButton", menu_layout::RESUME_LABEL, Style::Primary, HALF_BUTTON,
                        {-COLUMN_X, runY}, menu, &MenuPopup::OnResumeButtonClicked);
    result.HomeButton = &MakeMenuButton(panel, "HomeButton", menu_layout::HOME_LABEL, Style::Close,
                                        HALF_BUTTON, {COLUMN_X, runY}, menu, &MenuPopup::OnHomeClicked);

    // Two columns of the rest.
    const float gridY = runY - 168;
    result.TutorialButton =
        &MakeMenuButton(panel, "TutorialButton", menu_layout::TUTORIAL_LABEL, Style::Secondary, HALF_BUTTON,
                        {-COLUMN_X, gridY}, menu, &MenuPopup::OnTutorialButtonClicked);
    result.CreditsButton =
        &MakeMenuButton(panel, "CreditsButton", menu_layout::CREDITS_LABEL, Style::Secondary, HALF_BUTTON,
                        {COLUMN_X, gridY}, menu, &MenuPopup::OnCreditsClicked);
    result.RateUsButton =
        &MakeMenuButton(panel, "RateUsButton", menu_layout::RATE_US_LABEL, Style::Secondary, HALF_BUTTON,
                        {-COLUMN_X, gridY - ROW_STEP}, menu, &MenuPopup::OnRateUsClicked);
    result.NoAdsButton =
        &MakeMenuButton(panel, "NoAdsButton", menu_layout::NO_ADS_LABEL, Style::Primary, HALF_BUTTON,
                        {COLUMN_X, gridY - ROW_STEP}, menu, &MenuPopup::OnNoAdsClicked);
    result.RestoreButton = &MakeMenuButton(panel, "RestorePurchasesButton", menu_layout::RESTORE_LABEL,
                                           Style::Secondary, HALF_BUTTON, {-COLUMN_X, gridY - 2 * ROW_STEP},
                                           menu, &MenuPopup::OnRestorePurchasesClicked);
    result.AchievementsButton = &MakeMenuButton(
        panel, "AchievementsButton", menu_layout::ACHIEVEMENTS_LABEL, Style::Secondary, HALF_BUTTON,
        {COLUMN_X, gridY - 2 * ROW_STEP}, menu, &MenuPopup::OnAchievementsClicked);
    // Login and logout share a place: exactly one of them is shown.
    const Vec2 loginAt{0, gridY - 3 * ROW_STEP};
    // Both buttons are built at the same spot, 156 units below the last grid row, at y = -391. If
    // both were active they would cover each other.
    result.LoginButton = &MakeMenuButton(panel, "LoginButton", menu_layout::LOGIN_LABEL, Style::Secondary,
                                         WIDE_BUTTON, loginAt, menu, &MenuPopup::OnLoginClicked);
    result.LogoutButton = &MakeMenuButton(panel, "LogoutButton", menu_layout::LOGOUT_LABEL, Style::Secondary,
                                          WIDE_BUTTON, loginAt, menu, &MenuPopup::OnLogoutClicked);
    menu.mNoAdsButton = result.NoAdsButton;
    menu.mGpgsLoginButton = result.LoginButton;
    menu.mGpgsLogoutButton = result.LogoutButton;

    // The legal row, at the bottom in a quieter size: two page links, or the privacy settings.
    const float legalY = -top + PAD + LEGAL_BUTTON.y * 0.5f;
    // The row's centre is -670 + 36 + 58 = -576. The two page links fill the columns, while the
    // privacy settings button spans the full 928 units over the same place.
    result.TermsOfUseButton =
        &MakeMenuButton(panel, "TermsOfUseButton", menu_layout::TERMS_LABEL, Style::Secondary, LEGAL_BUTTON,
                        {-COLUMN_X, legalY}, menu, &MenuPopup::OnTermsOfUseClicked);
    result.PrivacyPolicyButton =
        &MakeMenuButton(panel, "PrivacyPolicyButton", menu_layout::PRIVACY_POLICY_LABEL, Style::Secondary,
                        LEGAL_BUTTON, {COLUMN_X, legalY}, menu, &MenuPopup::OnPrivacyPolicyClicked);
    result.PrivacySettingsButton = &MakeMenuButton(
        panel, "PrivacySettingsButton", menu_layout::PRIVACY_SETTINGS_LABEL, Style::Secondary,
        {INNER_WIDTH, LEGAL_BUTTON.y}, {0, legalY}, menu, &MenuPopup::OnPrivacySettingsButtonClicked);
    // The legal buttons are built like the others and then restyled. Their labels keep best fit
    // with a lower ceiling and stay out of the shared size below, so a long legal caption cannot
    // shrink the main buttons.
    for (engine::Button* legal :
         {result.TermsOfUseButton, result.PrivacyPolicyButton, result.PrivacySettingsButton})
    {
        engine::Image* image = legal->Owner().GetComponent<engine::Image>();
        image->SetColor(theme::CARD);
        theme::ButtonLabel(*legal).SetColor(theme::TEXT);
        theme::ButtonLabel(*legal).SetFontSize(theme::BODY_SIZE);
        theme::ButtonLabel(*legal).SetBestFit(true, theme::MIN_TEXT_SIZE, theme::BODY_SIZE);
    }
    auto& uniform = panel.AddComponent<UniformLabelSize>();
    for (engine::Button* button :
         {result.ResumeButton, result.HomeButton, result.TutorialButton, result.CreditsButton,
          result.RateUsButton, result.NoAdsButton, result.RestoreButton, result.AchievementsButton,
          result.LoginButton, result.LogoutButton})
        if (button)
            uniform.mLabels.push_back(&theme::ButtonLabel(*button));
    // The three switches share a size of their own.
    auto& uniformToggles = panel.AddComponent<UniformLabelSize>();
    // The caption is looked up by the child name "Label" that MakeToggle gives it. If that name
    // changes, the switch is skipped silently and keeps its own best-fit size.
    for (engine::Toggle* toggle :
         {result.SoundToggle, result.MusicToggle, result.VibrationToggle, result.MotionToggle})
        if (engine::SceneObject* label = toggle ? toggle->Owner().FindChild("Label") : nullptr)
            if (auto* text = label->GetComponent<engine::Text>())
                uniformToggles.mLabels.push_back(text);
    menu.mTermsOfUseButton = &result.TermsOfUseButton->Owner();
    menu.mPrivacyPolicyButton = &result.PrivacyPolicyButton->Owner();
    menu.mPrivacySettingsButton = &result.PrivacySettingsButton->Owner();
    // Called only after the three legal buttons have been handed over above, so the menu already
    // holds them when the mode is applied.
    menu.SetPrivacyMode(PrivacyMode::PrivacyPolicy);
    // Sign-in is the one shown at the start. While sign-out stays hidden, its label does not take
    // part in the size measurement.
    result.LogoutButton->Owner().SetActive(false);

    // Registration comes last, once every reference and handler is in place.
    layer.manager->SetPopup(Popup::Menu, &root);
    return result;
}
} // namespace loopway

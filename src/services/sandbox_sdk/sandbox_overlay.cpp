#include "services/sandbox_sdk/sandbox_overlay.h"

#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/sandbox_sdk/sandbox_sdk.h"

#include <string>

namespace loopway
{
namespace
{
using engine::Color;
using engine::Vec2;

// A test sandbox's look: plain, loud and unmistakably not the game's.
constexpr Color SHADE{0, 0, 0, 0.6f};
constexpr Color AD_BACKGROUND{0.08f, 0.09f, 0.12f, 1};
constexpr Color PANEL{0.96f, 0.96f, 0.94f, 1};
constexpr Color MARK_COLOUR{1.0f, 0.78f, 0.05f, 1};
constexpr Color INK{0.1f, 0.1f, 0.1f, 1};
constexpr Color LIGHT_INK{0.95f, 0.95f, 0.95f, 1};
constexpr Color CONFIRM{0.13f, 0.45f, 0.85f, 1};
constexpr Color DISMISS{0.55f, 0.55f, 0.58f, 1};
constexpr Color BANNER{0.2f, 0.2f, 0.24f, 1};

/// Runs the SDK's timers and sends its queued calls, once per frame on the main thread.
class SandboxDriver final : public engine::Cloneable<SandboxDriver, engine::Behaviour>
{
  public:
    SandboxSdk* mSdk = nullptr;
    void Update() override
    {
        if (mSdk)
            mSdk->Update(engine::Time::DeltaTime());
    }
    /// Back in the foreground: the SDK says so, as a phone's would.
    void OnApplicationPause(bool paused) override
    {
        if (mSdk && !paused)
            mSdk->OnAppResumed();
    }
};

engine::RectTransform& Place(engine::SceneObject& parent, const char* name, Vec2 size, Vec2 position)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, name);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::Image& Box(engine::SceneObject& parent, const char* name, Vec2 size, Vec2 position, Color colour,
                   float radius = 0)
{
    engine::Image& image = Place(parent, name, size, position).Owner().AddComponent<engine::Image>();
    image.SetColor(colour);
    if (radius > 0)
    {
        image.SetShape(engine::ImageShape::RoundedRectangle);
        image.SetCornerRadius(radius);
    }
    return image;
}

engine::Image& Fill(engine::SceneObject& parent, const char* name, Color colour)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, name);
    rect.StretchToParent();
    rect.SetIgnoreSafeArea(true);
    engine::Image& image = rect.Owner().AddComponent<engine::Image>();
    image.SetColor(colour);
    // A screen's shade is folded into what lies beneath it; an ad's opaque backdrop hides it.
    image.SetDimsBeneath(true);
    return image;
}

engine::Text& Label(engine::SceneObject& parent, const char* name, std::string_view text, float size,
                    Color colour, Vec2 box, Vec2 position, bool bold = false)
{
    engine::Text& label = Place(parent, name, box, position).Owner().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetBestFit(true, 20, size);
    label.SetBold(bold);
    label.SetColor(colour);
    label.SetWrap(true);
    return label;
}

engine::Button& MakeButton(engine::SceneObject& parent, const char* name, std::string_view text, Color colour,
                           Vec2 size, Vec2 position, engine::Text** labelOut = nullptr)
{
    engine::Image& background = Box(parent, name, size, position, colour, size.y * 0.25f);
    engine::Button& button = background.Owner().AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    engine::Text& label =
        Label(background.Owner(), "Label", text, 52, LIGHT_INK, {size.x - 40, size.y - 20}, {0, 0}, true);
    label.SetRaycastTarget(false);
    if (labelOut)
        *labelOut = &label;
    return button;
}

/// The yellow "SANDBOX" tag every screen carries.
void Mark(engine::SceneObject& parent, Vec2 position)
{
    engine::Image& tag = Box(parent, "SandboxMark", {300, 70}, position, MARK_COLOUR, 14);
    Label(tag.Owner(), "Text", sandbox_overlay::MARK, 44, INK, {280, 60}, {0, 0}, true);
}

engine::SceneObject& Screen(engine::SceneObject& root, const char* name, Color shade)
{
    engine::RectTransform& rect = engine::CreateUiObject(root, name);
    rect.StretchToParent();
    rect.SetIgnoreSafeArea(true);
    Fill(rect.Owner(), "Shade", shade);
    rect.Owner().SetActive(false);
    return rect.Owner();
}
} // namespace

engine::SceneObject& CreateSandboxDriver(engine::World& world, SandboxSdk& sdk)
{
    engine::SceneObject& driver = world.CreateObject("SandboxSdkDriver");
    driver.AddComponent<SandboxDriver>().mSdk = &sdk;
    return driver;
}

SandboxOverlay BuildSandboxOverlay(engine::World& world, std::string_view layerName, SandboxSdk& sdk)
{
    SandboxOverlay overlay;
    int layer = world.Layers().IdOf(layerName);
    if (layer == engine::LayerRegistry::INVALID_LAYER)
        layer = world.Layers().Add(layerName, 100);
    overlay.Canvas = &engine::CreateCanvas(world, "SandboxSdk", layer);
    overlay.Canvas->SetSortingOrder(sandbox_overlay::SORTING_ORDER);
    engine::SceneObject& root = overlay.Canvas->Owner();

    // The banner first, so every other screen covers it.
    {
        engine::RectTransform& rect = engine::CreateUiObject(root, "Banner");
        rect.SetAnchors({0, 0}, {1, 0});
        rect.SetPivot({0.5f, 0});
        rect.SetSizeDelta({0, 150});
        rect.SetAnchoredPosition({0, 0});
        rect.SetIgnoreSafeArea(true);
        engine::Image& strip = rect.Owner().AddComponent<engine::Image>();
        strip.SetColor(BANNER);
        strip.SetRaycastTarget(false);
        engine::RectTransform& text = engine::CreateUiObject(rect.Owner(), "Text");
        text.StretchToParent();
        engine::Text& label = text.Owner().AddComponent<engine::Text>();
        label.SetText("SANDBOX test banner");
        label.SetFontSize(44);
        label.SetBestFit(true, 16, 44);
        label.SetColor(MARK_COLOUR);
        label.SetRaycastTarget(false);
        overlay.Banner = &rect.Owner();
        overlay.BannerRect = &rect;
        rect.Owner().SetActive(false);
    }

    // The full-screen test ad.
    {
        engine::SceneObject& ad = Screen(root, "SandboxAd", AD_BACKGROUND);
        overlay.AdScreen = &ad;
        Mark(ad, {0, 700});
        overlay.AdTitle = &Label(ad, "Title", "Test ad", 80, LIGHT_INK, {960, 240}, {0, 380}, true);
        overlay.AdCountdown = &Label(ad, "Countdown", "5", 260, MARK_COLOUR, {600, 320}, {0, 0}, true);
        overlay.AdReward = &Label(ad, "Reward", "", 56, LIGHT_INK, {960, 160}, {0, -320});
        overlay.AdCloseButton = &MakeButton(ad, "CloseButton", "Close", DISMISS, {300, 120}, {360, 820});
        overlay.Connections += overlay.AdCloseButton->OnClick.Add([&sdk] { sdk.OnAdCloseClicked(); });
    }

    // The purchase sheet.
    {
        engine::SceneObject& sheet = Screen(root, "SandboxPurchaseSheet", SHADE);
        overlay.Sheet = &sheet;
        engine::Image& panel = Box(sheet, "Panel", {1000, 760}, {0, -420}, PANEL, 40);
        engine::SceneObject& card = panel.Owner();
        Mark(card, {0, 300});
        Label(card, "Store", "Sandbox store - no money is taken", 40, DISMISS, {900, 70}, {0, 210});
        overlay.SheetItem = &Label(card, "Item", "", 68, INK, {900, 120}, {0, 110}, true);
        overlay.SheetPrice = &Label(card, "Price", "", 96, INK, {900, 130}, {0, -20}, true);
        overlay.SheetStatus = &Label(card, "Status", "", 44, DISMISS, {900, 70}, {0, -120});
        overlay.CancelButton = &MakeButton(card, "CancelButton", "Cancel", DISMISS, {400, 140}, {-230, -270});
        overlay.BuyButton = &MakeButton(card, "BuyButton", "Buy", CONFIRM, {400, 140}, {230, -270});
        overlay.Connections += overlay.CancelButton->OnClick.Add([&sdk] { sdk.OnCancelClicked(); });
        overlay.Connections += overlay.BuyButton->OnClick.Add([&sdk] { sdk.OnBuyClicked(); });
    }

    // One dialog for sign-in, rate us, more apps, privacy, leaderboard and achievements.
    {
        engine::SceneObject& dialog = Screen(root, "SandboxDialog", SHADE);
        overlay.Dialog = &dialog;
        engine::Image& panel = Box(dialog, "Panel", {960, 1300}, {0, 0}, PANEL, 40);
        engine::SceneObject& card = panel.Owner();
        Mark(card, {0, 560});
        overlay.DialogTitle = &Label(card, "Title", "", 70, INK, {880, 130}, {0, 430}, true);
        overlay.DialogBody = &Label(card, "Body", "", 48, INK, {860, 700}, {0, 20});
        overlay.DialogBody->SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
        overlay.DismissButton = &MakeButton(card, "DismissButton", "Not now", DISMISS, {400, 140},
                                            {-220, -520}, &overlay.DismissLabel);
        overlay.ConfirmButton =
            &MakeButton(card, "ConfirmButton", "OK", CONFIRM, {400, 140}, {220, -520}, &overlay.ConfirmLabel);
        overlay.Connections += overlay.ConfirmButton->OnClick.Add([&sdk] { sdk.OnDialogConfirmClicked(); });
        overlay.Connections += overlay.DismissButton->OnClick.Add([&sdk] { sdk.OnDialogDismissClicked(); });
    }
    return overlay;
}

void DestroySandboxOverlay(engine::World& world, SandboxOverlay& overlay)
{
    if (overlay.Canvas)
        world.Destroy(&overlay.Canvas->Owner());
    overlay = SandboxOverlay{};
}
} // namespace loopway

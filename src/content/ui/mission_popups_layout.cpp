/*
 * Builds the two mission popups, announcing a mission and following its progress, together with
 * the vector art and the chest animation they use. Each builder creates a popup root, adds the
 * popup's component, fills a panel, connects the buttons to the component's methods and finally
 * registers the root with the layer's manager. The progress popup also hands its component the
 * objects to switch between, several of which share one place on the panel. The chest's parts are
 * named Glow, Body and Lid because the animation clips address them by those names, so both sides
 * must be renamed together.
 */
#include "content/ui/mission_popups_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/harmless_spree_mission.h"
#include "ui/harmless_spree_progress_indicator.h"
#include "ui/mission_announcement_popup.h"
#include "ui/mission_progress_popup.h"
#include "ui/mission_timer_view.h"
#include "ui/presentation/animation_event_relays.h"

#include <memory>
#include <string>

namespace loopway
{
using engine::Color;
using engine::Vec2;

namespace
{
// Both panels fit the 1080×1440 canvas of a 3:4 screen with room for the close button's corner.
constexpr Vec2 ANNOUNCEMENT_PANEL{theme::PANEL_WIDTH, 1100};
// Leaves 50 units above and below on a 1440-unit-tall canvas.
constexpr Vec2 PROGRESS_PANEL{theme::PANEL_WIDTH, 1340};
constexpr Vec2 WIDE_BUTTON{700, theme::BUTTON_HEIGHT};
constexpr Vec2 LATER_BUTTON{560, 124};
// Distance between slot centres; with slots 132 wide, 54 units stay free between neighbours.
constexpr float SLOT_SPACING = 186;
constexpr float SLOT_SIZE = 132;

constexpr Color WOOD{0.62f, 0.38f, 0.2f, 1};
constexpr Color WOOD_DARK{0.45f, 0.26f, 0.13f, 1};
constexpr Color WOOD_LIGHT{0.72f, 0.46f, 0.25f, 1};
constexpr Color GOLD{1, 0.8f, 0.26f, 1};
constexpr Color GOLD_DARK{0.8f, 0.55f, 0.1f, 1};
constexpr Color GLOW{1, 0.9f, 0.45f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color VISOR{0.16f, 0.24f, 0.45f, 1};

constexpr const char* CLOSED_STATE = "Closed";
constexpr const char* OPENING_STATE = "Opening";
constexpr float LID_OPEN_DEGREES = 30;
// Shared by the lid's timing, the start of the glow and the event in the clip, so changing it
// moves all three together.
constexpr float LID_OPENS_AT = 0.3f; // seconds into "Opening": the lid clears the box

std::shared_ptr<engine::VectorSprite> New()
{
    return std::make_shared<engine::VectorSprite>();
}

// Creates an empty UI object with the given pivot, size and position. The position is that of the
// pivot, so an off-centre pivot shifts where the rectangle lies.
engine::RectTransform& Place(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position,
                             Vec2 pivot = {0.5f, 0.5f})
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// Adds a picture that takes no touches, so decoration laid over a button or the panel does not
// intercept them. The sprite keeps its proportions unless the caller turns that off afterwards.
engine::Image& SpriteImage(engine::SceneObject& parent, std::string name, engine::VectorSpritePtr sprite,
                           Vec2 size, Vec2 position, Vec2 pivot = {0.5f, 0.5f})
{
    engine::RectTransform& rect = Place(parent, std::move(name), size, position, pivot);
    engine::Image& image = rect.Owner().AddComponent<engine::Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& WrappedLabel(engine::SceneObject& parent, std::string_view name, std::string_view text,
                           float size, Color color, Vec2 box, Vec2 position, bool bold)
{
    engine::Text& label = theme::MakeLabel(parent, name, text, size, color, box, position, bold);
    label.SetWrap(true);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    return label;
}

/// The clock and the time left, with the MissionTimerView on the row's object.
MissionTimerView& BuildTimerRow(engine::SceneObject& panel, Vec2 position, std::string_view caption)
{
    // An empty caption gives up its 230 units, which narrows the row and keeps clock and time
    // centred as a group. With a caption the row is 600 wide: caption centred at -185, clock at
    // -30, time at 155. Without one it is 370 wide, with the clock at -145 and the time at 40.
    const float captionWidth = caption.empty() ? 0.0f : 230.0f;
    engine::RectTransform& row = Place(panel, "Timer", {captionWidth + 370, 84}, position);
    const float left = -(captionWidth + 370) * 0.5f;
    if (!caption.empty())
        theme::MakeLabel(row.Owner(), "Caption", caption, 40, theme::TEXT_MUTED, {captionWidth, 70},
                         {left + captionWidth * 0.5f, 0}, true);
    SpriteImage(row.Owner(), "Clock", mission_art::Clock(theme::TEXT), {60, 60},
                {left + captionWidth + 40, 0});
    engine::Text& label = theme::MakeLabel(row.Owner(), "Time", "00:00:00", 56, theme::TEXT, {270, 80},
                                           {left + captionWidth + 225, 0}, true);
    MissionTimerView& view = row.Owner().AddComponent<MissionTimerView>();
    // The view writes to this label; the caller gets the view and can reach the whole row through
    // its owner.
    view.mTimerLabel = &label;
    return view;
}
} // namespace

// --- Art ---------------------------------------------------------------------------------------------

namespace mission_art
{
// The art functions draw in a unit square around the origin, from -0.5 to 0.5 with y upwards.
// Later shapes cover earlier ones, so the order of calls is the layering: wood, shading, metal
// bands, lock.
engine::VectorSpritePtr ChestBody()
{
    auto s = New();
    s->FillRoundedRect({-0.5f, -0.32f}, {0.5f, 0.26f}, 0.06f, WOOD);
    s->FillRoundedRect({-0.46f, -0.28f}, {0.46f, -0.04f}, 0.04f, WOOD_DARK.WithAlpha(0.35f));
    for (float x : {-0.33f, 0.33f})
        s->FillRoundedRect({x - 0.05f, -0.32f}, {x + 0.05f, 0.26f}, 0.02f, GOLD_DARK);
    s->FillRoundedRect({-0.5f, 0.18f}, {0.5f, 0.26f}, 0.02f, GOLD_DARK);
    // The lock plate and its keyhole.
    s->FillRoundedRect({-0.09f, -0.02f}, {0.09f, 0.2f}, 0.03f, GOLD);
    // The keyhole is a round hole with a slot below it that widens from 0.03 to 0.05 towards the
    // bottom.
    s->FillCircle({0, 0.11f}, 0.03f, WOOD_DARK);
    s->FillPolygon({{-0.015f, 0.1f}, {0.015f, 0.1f}, {0.025f, 0.03f}, {-0.025f, 0.03f}}, WOOD_DARK);
    return s;
}

// Spans the same full width as the body, with its straps at the same x positions, so the straps
// line up while the lid is closed.
engine::VectorSpritePtr ChestLid()
{
    auto s = New();
    s->FillRoundedRect({-0.5f, -0.16f}, {0.5f, 0.16f}, 0.12f, WOOD_LIGHT);
    s->FillRoundedRect({-0.5f, -0.16f}, {0.5f, -0.06f}, 0.03f, GOLD_DARK);
    for (float x : {-0.33f, 0.33f})
        s->FillRoundedRect({x - 0.05f, -0.16f}, {x + 0.05f, 0.16f}, 0.03f, GOLD_DARK);
    return s;
}

engine::VectorSpritePtr ChestIcon(bool locked)
{
    auto s = New();
    // Box and lid of the popup's chest, drawn as one closed chest.
    s->FillRoundedRect({-0.42f, -0.36f}, {0.42f, 0.1f}, 0.05f, WOOD);
    s->FillRoundedRect({-0.44f, 0.04f}, {0.44f, 0.3f}, 0.1f, WOOD_LIGHT);
    s->FillRoundedRect({-0.44f, 0.02f}, {0.44f, 0.1f}, 0.02f, GOLD_DARK);
    for (float x : {-0.28f, 0.28f})
        s->FillRoundedRect({x - 0.045f, -0.36f}, {x + 0.045f, 0.3f}, 0.02f, GOLD_DARK);
    if (locked)
    {
        // The shackle is a half circle from 0 to pi whose ends sit at y = -0.02, the top edge of
        // the padlock's body, so the two shapes join.
        s->StrokeArc({0, -0.02f}, 0.11f, 0.0f, 3.14159f, {0.05f}, theme::TEXT_MUTED);
        s->FillRoundedRect({-0.16f, -0.3f}, {0.16f, -0.02f}, 0.04f, theme::TEXT_MUTED);
        s->FillCircle({0, -0.15f}, 0.035f, WOOD_DARK);
    }
    else
    {
        // The unlocked chest shows a gold lock plate where the other version has the padlock.
        s->FillRoundedRect({-0.08f, -0.1f}, {0.08f, 0.08f}, 0.03f, GOLD);
        s->FillCircle({0, -0.01f}, 0.028f, WOOD_DARK);
    }
    return s;
}

// The disc has radius 0.5 and fills the whole sprite, so drawn at slot size it covers the numbered
// circle beneath. Both legs start at the lower end of the body and both arms at one point on it,
// which keeps the limbs joined when a coordinate is adjusted together with its partners.
engine::VectorSpritePtr Stickman(Color disc)
{
    auto s = New();
    s->FillCircle({0, 0}, 0.5f, disc);
    const engine::StrokeStyle limb{0.07f};
    s->FillCircle({0.04f, 0.24f}, 0.1f, WHITE);
    s->StrokePolyline({{0.02f, 0.12f}, {-0.02f, -0.08f}}, false, limb, WHITE);                     // body
    s->StrokePolyline({{-0.02f, -0.08f}, {0.14f, -0.2f}, {0.1f, -0.34f}}, false, limb, WHITE);     // leg
    s->StrokePolyline({{-0.02f, -0.08f}, {-0.16f, -0.18f}, {-0.28f, -0.14f}}, false, limb, WHITE); // leg
    s->StrokePolyline({{0.01f, 0.06f}, {0.2f, 0.0f}}, false, limb, WHITE);                         // arm
    s->StrokePolyline({{0.01f, 0.06f}, {-0.18f, 0.12f}}, false, limb, WHITE);                      // arm
    return s;
}

// Layered from back to front: shoulders, helmet, visor, a half-transparent highlight and a small
// light at the side. The helmet has to follow the shoulders to cover their upper part.
engine::VectorSpritePtr Astronaut()
{
    auto s = New();
    s->FillRoundedRect({-0.3f, -0.5f}, {0.3f, -0.2f}, 0.12f, {0.88f, 0.9f, 0.94f, 1});
    s->FillCircle({0, 0.08f}, 0.4f, {0.93f, 0.94f, 0.97f, 1});
    s->FillRoundedRect({-0.27f, -0.08f}, {0.27f, 0.24f}, 0.14f, VISOR);
    s->FillRoundedRect({-0.18f, 0.08f}, {-0.04f, 0.18f}, 0.04f, {1, 1, 1, 0.5f});
    s->FillCircle({0.38f, 0.06f}, 0.06f, theme::DANGER);
    return s;
}

engine::VectorSpritePtr Clock(Color color)
{
    auto s = New();
    // The stroke is 0.1 wide around a radius of 0.42, so the rim reaches 0.47 and stays inside the
    // unit square.
    s->StrokeCircle({0, 0}, 0.42f, {0.1f}, color);
    // Both hands are one line bent at the centre.
    s->StrokePolyline({{0, 0.26f}, {0, 0}, {0.18f, -0.1f}}, false, {0.09f}, color);
    return s;
}
} // namespace mission_art

// --- Chest animation ----------------------------------------------------------------------------------

engine::AnimatorControllerPtr BuildChestAnimatorController()
{
    // The closed pose sets the lid's angle and the glow's opacity back to zero. The glow's scale
    // needs no key here, since a fully transparent glow is not seen at any size.
    auto closed = std::make_shared<engine::AnimationClip>();
    closed->Name = CLOSED_STATE;
    closed->Length = 0.1f;
    closed->Loop = false;
    closed->Track("Lid", engine::BoneProperty::Rotation, {{0, 0}});
    closed->Track("Glow", engine::BoneProperty::Alpha, {{0, 0}});

    auto opening = std::make_shared<engine::AnimationClip>();
    opening->Name = OPENING_STATE;
    opening->Length = 0.8f;
    opening->Loop = false;
    // A shake of the box, then the lid swings up on its hinge and the glow comes up behind.
    opening->Track("Body", engine::BoneProperty::Rotation,
                   {{0, 0}, {0.05f, 3}, {0.1f, -3}, {0.15f, 2}, {0.2f, 0}});
    // The lid shakes with the box at first, is level again at 0.2 s, swings to 36 degrees at 0.45
    // s and settles back to 30 by 0.8 s. The 6 extra degrees give the swing a small overshoot.
    opening->Track("Lid", engine::BoneProperty::Rotation,
                   {{0, 0},
                    {0.05f, 3},
                    {0.1f, -3},
                    {0.2f, 0, engine::Ease::In},
                    {LID_OPENS_AT + 0.15f, LID_OPEN_DEGREES + 6, engine::Ease::InOut},
                    {0.8f, LID_OPEN_DEGREES}});
    // The glow stays invisible until 0.3 s, reaches an opacity of 0.85 at 0.6 s and goes on
    // growing from 0.6 to full size until the clip ends.
    opening->Track("Glow", engine::BoneProperty::Alpha, {{0, 0}, {LID_OPENS_AT, 0}, {0.6f, 0.85f}});
    opening->Track("Glow", engine::BoneProperty::ScaleX, {{LID_OPENS_AT, 0.6f}, {0.8f, 1}});
    opening->Track("Glow", engine::BoneProperty::ScaleY, {{LID_OPENS_AT, 0.6f}, {0.8f, 1}});
    // Raised while the lid is still swinging, halfway through the motion rather than at the end of
    // the clip, under the name that ChestOpenNotifier defines.
    opening->Event(LID_OPENS_AT, ChestOpenNotifier::EVENT_NAME);

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger(MissionProgressPopup::RESET_TRIGGER);
    controller->AddTrigger(MissionProgressPopup::OPEN_TRIGGER);
    const int closedState = controller->AddState(CLOSED_STATE, closed);
    const int openingState = controller->AddState(OPENING_STATE, opening);
    // Both transitions start from any state, so the popup can open or reset the chest with a
    // single trigger, whatever the animator is playing at that moment.
    controller->AddTransition(engine::AnimatorTransition::ANY_STATE, openingState, 0)
        .Conditions.push_back(controller->WhenTrigger(MissionProgressPopup::OPEN_TRIGGER));
    controller->AddTransition(engine::AnimatorTransition::ANY_STATE, closedState, 0)
        .Conditions.push_back(controller->WhenTrigger(MissionProgressPopup::RESET_TRIGGER));
    return controller;
}

// --- Announcement ---------------------------------------------------------------------------------------

MissionAnnouncementLayout BuildMissionAnnouncementPopup(const PopupLayer& layer)
{
    // Positions below are measured from the panel's centre, where the upper edge is at 550: chest
    // at 220, message at -70, timer at -250 and the OK button at -420.
    MissionAnnouncementLayout layout;
    engine::SceneObject& root = CreatePopupRoot(layer, "MissionAnnouncementPopup");
    layout.Root = &root;
    MissionAnnouncementPopup& popup = root.AddComponent<MissionAnnouncementPopup>();
    layout.Popup = &popup;

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", ANNOUNCEMENT_PANEL, {0, 0}, theme::PANEL, theme::PANEL_RADIUS)
            .Owner();
    const float top = ANNOUNCEMENT_PANEL.y * 0.5f;
    theme::MakeLabel(panel, "Title", "NEW MISSION!", theme::TITLE_SIZE, theme::TEXT, {720, 120},
                     {0, top - 100}, true);
    // The padlocked picture is used because the mission is announced here before it can be played.
    SpriteImage(panel, "Chest", mission_art::ChestIcon(true), {320, 300}, {0, top - 330});
    // The level and the number of levels are written into the text, so it does not follow a change
    // of HarmlessSpreeProgressIndicator::MAX_PROGRESS.
    WrappedLabel(panel, "Message",
                 "A TIMED CHALLENGE HAS BEGUN! CLEAR LEVEL 7 TO PLAY IT, THEN WIN ITS 4 LEVELS IN A ROW FOR "
                 "A CHEST.",
                 theme::BODY_SIZE, theme::TEXT, {820, 230}, {0, top - 620}, true);
    layout.Timer = &BuildTimerRow(panel, {0, top - 800}, "ENDS IN");

    layout.OkButton = &theme::MakeButton(panel, "OkButton", "OK", theme::ButtonStyle::Primary, WIDE_BUTTON,
                                         {0, -top + 130});
    layout.CloseButton = &theme::MakeCloseButton(panel, ANNOUNCEMENT_PANEL);
    // The handlers hold a reference to the popup component, which sits on the root above both
    // buttons.
    layout.OkButton->OnClick.Add([&popup] { popup.OnOkButtonClicked(); });
    layout.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    layer.manager->SetPopup(Popup::MissionAnnouncement, &root);
    return layout;
}

// --- Progress -------------------------------------------------------------------------------------------

MissionProgressLayout BuildMissionProgressPopup(const PopupLayer& layer)
{
    // With the panel's upper edge at 670, the timer row lies at 485 and the chest's centre at 200.
    // The parts from the description down are placed directly from the panel's centre, and the
    // later button from the bottom.
    MissionProgressLayout layout;
    engine::SceneObject& root = CreatePopupRoot(layer, "MissionProgressPopup");
    layout.Root = &root;
    MissionProgressPopup& popup = root.AddComponent<MissionProgressPopup>();
    layout.Popup = &popup;

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PROGRESS_PANEL, {0, 0}, theme::PANEL, theme::PANEL_RADIUS)
            .Owner();
    const float top = PROGRESS_PANEL.y * 0.5f;
    theme::MakeLabel(panel, "Title", "MISSION", theme::TITLE_SIZE, theme::TEXT, {600, 110}, {0, top - 80},
                     true);
    layout.Timer = &BuildTimerRow(panel, {0, top - 185}, "");
    // Despite the field's name this is the whole row's object, so switching it off hides the clock
    // as well as the digits.
    popup.mTimerLabel = &layout.Timer->Owner();

    // The chest: an Animator on its object moves the bones Glow, Body and Lid.
    constexpr Vec2 CHEST_SIZE{340, 300};
    const Vec2 chestCentre{0, top - 470};
    engine::RectTransform& chest = Place(panel, "Chest", CHEST_SIZE, chestCentre);
    // Created before the body and the lid so that it lies behind them, and fully transparent until
    // the opening clip raises its alpha.
    engine::Image& glow =
        theme::MakeRoundedRect(chest.Owner(), "Glow", {440, 440}, {0, 40}, GLOW.WithAlpha(0), 0);
    glow.SetShape(engine::ImageShape::Ellipse);
    glow.SetRaycastTarget(false);
    SpriteImage(chest.Owner(), "Body", mission_art::ChestBody(), {340, 200}, {0, -50});
    // The lid turns about its hinge at the bottom left, where it meets the box.
    engine::Image& lid = SpriteImage(chest.Owner(), "Lid", mission_art::ChestLid(), {340, 110},
                                     {-170 + 17, 46 + 16}, {0.05f, 0.15f});
    // The lid fills its rectangle exactly, which keeps the hinge on the drawing's corner. The
    // pivot is 0.05 * 340 = 17 units from the left and 0.15 * 110, about 16, from the bottom;
    // adding those offsets to the position puts the closed lid's left edge at -170 and its bottom
    // near 46, slightly over the body's top at 50.
    lid.SetPreserveAspect(false);
    // Bones bind their rest pose when the popup first opens; the rects do not depend on the screen,
    // so lay them out now and the rest pose is the built one.
    for (engine::RectTransform* rect :
         {&chest, glow.Owner().GetComponent<engine::RectTransform>(),
          chest.Owner().FindChild("Body")->GetComponent<engine::RectTransform>(),
          lid.Owner().GetComponent<engine::RectTransform>()})
        rect->Refresh();
    layout.ChestAnimator = &chest.Owner().AddComponent<engine::Animator>(BuildChestAnimatorController());
    // Sits on the same object as the Animator, whose opening clip raises the event carrying this
    // component's name for it.
    chest.Owner().AddComponent<ChestOpenNotifier>();
    popup.mChestAnimator = layout.ChestAnimator;

    // What the open chest holds: the skin the first time, coins later.
    // The skin rises out of the open box; its name takes the timer's place under the title.
    engine::RectTransform& item = Place(panel, "ChestItem", {420, 220}, chestCentre + Vec2{0, 195});
    // The item's centre is at y = 395, so the skin's picture lies at 375 and its name at 395 + 90
    // = 485, the same height as the timer row. The two would overlap if shown together.
    SpriteImage(item.Owner(), "Skin", mission_art::Astronaut(), {180, 180}, {0, -20});
    theme::MakeLabel(item.Owner(), "Name", "ASTRONAUT", 44, theme::TEXT, {420, 50}, {0, 90}, true);
    popup.mChestItem = &item.Owner();
    // The coins float above the open lid, in the timer's place.
    engine::RectTransform& coins = Place(panel, "ChestCoins", {340, 100}, chestCentre + Vec2{0, 275});
    // Coin and amount sit side by side around the middle: the coin covers -116 to -24 and the text
    // box -10 to 150.
    theme::MakeCoin(coins.Owner(), "Coin", 92, {-70, 0});
    // The amount is taken from the popup's constant, so the label cannot drift from it.
    theme::MakeLabel(coins.Owner(), "Amount", "+" + std::to_string(MissionProgressPopup::CHEST_COINS),
                     theme::HEADING_SIZE + 8, theme::TEXT, {160, 96}, {70, 0}, true);
    popup.mChestCoins = &coins.Owner();

    popup.mDescriptionLabel =
        &WrappedLabel(panel, "Description", HarmlessSpreeMission::MISSION_DESCRIPTION_TEXT, 44, theme::TEXT,
                      {820, 170}, {0, -55}, true);

    // Four slots: a number in a circle, or a stick figure once cleared.
    engine::RectTransform& progressRow = Place(panel, "Progress", {SLOT_SPACING * 4, SLOT_SIZE}, {0, -245});
    HarmlessSpreeProgressIndicator& progress =
        progressRow.Owner().AddComponent<HarmlessSpreeProgressIndicator>();
    // Three objects are stacked in each slot, in this order: circle, number, stick figure. The
    // figure comes last and covers the other two when it is shown.
    for (int i = 0; i < HarmlessSpreeProgressIndicator::MAX_PROGRESS; ++i)
    {
        const auto slot = std::size_t(i);
        // Centres the slots on the row at -279, -93, 93 and 279. The 1.5 here and the row's width
        // of four spacings both assume four slots, so a different MAX_PROGRESS needs both
        // adjusted.
        const Vec2 at{(float(i) - 1.5f) * SLOT_SPACING, 0};
        engine::Image& circle = theme::MakeRoundedRect(progressRow.Owner(), "Circle" + std::to_string(i + 1),
                                                       {SLOT_SIZE, SLOT_SIZE}, at,
                                                       HarmlessSpreeProgressIndicator::INACTIVE_COLOR, 0);
        circle.SetShape(engine::ImageShape::Ellipse);
        circle.SetRaycastTarget(false);
        progress.mCircleImages[slot] = &circle;
        progress.mLabels[slot] =
            &theme::MakeLabel(progressRow.Owner(), "Label" + std::to_string(i + 1), std::to_string(i + 1),
                              theme::HEADING_SIZE, WHITE, {SLOT_SIZE, SLOT_SIZE}, at, true);
        progress.mStickmanImages[slot] = &SpriteImage(
            progressRow.Owner(), "Stickman" + std::to_string(i + 1),
            mission_art::Stickman(HarmlessSpreeProgressIndicator::ACTIVE_COLOR), {SLOT_SIZE, SLOT_SIZE}, at);
    }
    layout.Progress = &progress;

    // Play, open and wear share this one place because they belong to different stages of the
    // mission; the popup receives all three objects so that it can choose which is active.
    const Vec2 mainButtonAt{0, -405};
    layout.RunButton = &theme::MakeButton(panel, "RunButton", "PLAY", theme::ButtonStyle::Primary,
                                          WIDE_BUTTON, mainButtonAt);
    layout.OpenChestButton = &theme::MakeButton(panel, "OpenChestButton", "OPEN CHEST",
                                                theme::ButtonStyle::Primary, WIDE_BUTTON, mainButtonAt);
    layout.UseSkinButton = &theme::MakeButton(panel, "UseSkinButton", "WEAR IT",
                                              theme::ButtonStyle::Secondary, WIDE_BUTTON, mainButtonAt);
    layout.LaterButton = &theme::MakeButton(panel, "LaterButton", "LATER", theme::ButtonStyle::Secondary,
                                            LATER_BUTTON, {0, -top + 105});
    layout.CloseButton = &theme::MakeCloseButton(panel, PROGRESS_PANEL);
    // The popup is given the buttons' scene objects rather than the Button components, as it needs
    // to show and hide them; the clicks are connected separately below.
    popup.mRunButton = &layout.RunButton->Owner();
    popup.mOpenChestButton = &layout.OpenChestButton->Owner();
    popup.mUseSkinButton = &layout.UseSkinButton->Owner();
    popup.mLaterButton = &layout.LaterButton->Owner();
    popup.mCloseButton = &layout.CloseButton->Owner();
    layout.RunButton->OnClick.Add([&popup] { popup.OnRunButtonClicked(); });
    layout.OpenChestButton->OnClick.Add([&popup] { popup.OnOpenChestButtonClicked(); });
    layout.UseSkinButton->OnClick.Add([&popup] { popup.OnUseSkinButtonClicked(); });
    layout.LaterButton->OnClick.Add([&popup] { popup.OnLaterButtonClicked(); });
    layout.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    // Registered last, when the popup's references and handlers are complete.
    layer.manager->SetPopup(Popup::MissionProgress, &root);
    return layout;
}
} // namespace loopway

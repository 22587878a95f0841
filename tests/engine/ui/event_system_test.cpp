/*
 * Feeds touches to a small UI scene one frame at a time and checks which element takes them, what
 * it raises and how it looks. Each Frame call passes a phase and a screen position. The event
 * system finds the topmost raycast target there, the press goes to the button or toggle on that
 * object or above it, and a click follows if the release lands on it as well. A touch has to be
 * ended or canceled before the next one begins, so the tests send these in pairs.
 */
#include "engine/ui/event_system.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
// Screen 1080×1920 at scale 1: the canvas centre is pixel (540, 960).
constexpr Vec2 CENTRE{540, 960};
// Lies outside the 300×120 button, which covers x from 390 to 690 and y from 900 to 1020.
constexpr Vec2 EMPTY{100, 100};

struct ButtonWorld : UiTestWorld
{
    Button* button;
    Image* image;
    int clicks = 0;
    ButtonWorld()
    {
        RectTransform& rt = Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 120});
        image = &rt.Owner().AddComponent<Image>();
        button = &rt.Owner().AddComponent<Button>();
        // Connected in the constructor, so this handler comes before those that a test adds later.
        mConnections += button->OnClick.Add([this] { ++clicks; });
    }
    // As a member of the derived struct it is destroyed before the base and the world in it, while
    // the button it refers to still exists.
    loopway::engine::EventConnections mConnections;
};
} // namespace

TEST(EventSystem, PointerOverUiOnlyWhereARaycastTargetIs)
{
    UiTestWorld ui;
    RectTransform& button = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 120});
    button.Owner().AddComponent<Image>();
    button.Owner().AddComponent<Button>();
    // Anchored to the bottom left corner, so it covers EMPTY and would take the touch there if it
    // were a raycast target.
    RectTransform& decoration = ui.Rect({0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    decoration.Owner().AddComponent<Image>().SetRaycastTarget(false);
    RectTransform& label = ui.Rect({0, 1}, {0, 1}, {0, 1}, {}, {400, 400});
    label.Owner().AddComponent<Text>().SetText("Level 3"); // labels are not targets by default

    struct Case
    {
        const char* name;
        Vec2 position;
        bool over;
    };
    // The button reaches 150 to the side and 60 up from the centre, so (149, 59) is just inside
    // its corner and 151 just past its side. The label covers the 400×400 at the top left, with y
    // counted upwards, and so contains (100, 1800).
    const Case cases[] = {
        {"on the button", CENTRE, true},
        {"on the button's edge", CENTRE + Vec2{149, 59}, true},
        {"just outside the button", CENTRE + Vec2{151, 0}, false},
        {"on a non-raycast image", EMPTY, false},
        {"on a label", {100, 1800}, false},
    };
    for (const Case& c : cases)
    {
        ui.Frame(TouchPhase::Began, c.position);
        EXPECT_EQ(ui.world.Input().IsPointerOverUi(1), c.over) << c.name;
        // Ends the touch and runs an idle frame, so that the next case starts a new press and does
        // not inherit this one's answer.
        ui.Frame(TouchPhase::Ended, c.position);
        ui.Frame();
    }
}

TEST(EventSystem, TheAnswerIsRightBeforeTheEventSystemUpdatesAndStaysWhileThePressSlidesOff)
{
    UiTestWorld ui;
    // Asked by a behaviour created before the event system, as the game's input does.
    struct Asker : Cloneable<Asker, Behaviour>
    {
        bool over = false;
        void Update() override { over = GetWorld().Input().IsPointerOverUi(1); }
    };
    World& w = ui.world;
    Asker& asker = w.CreateObject("asker").AddComponent<Asker>();
    RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 120});
    rt.Owner().AddComponent<Image>();
    ui.Frame(TouchPhase::Began, CENTRE);
    EXPECT_TRUE(asker.over);
    ui.Frame(TouchPhase::Moved, EMPTY);
    EXPECT_TRUE(asker.over); // a touch that began on the UI stays the UI's
    ui.Frame(TouchPhase::Ended, EMPTY);
    ui.Frame(TouchPhase::Began, EMPTY);
    // The answer belongs to the touch and is worked out anew at Began: the same spot gave yes
    // during the earlier slide and gives no for a press that starts there.
    EXPECT_FALSE(asker.over);
}

TEST(EventSystem, DisabledEventSystemAnswersNo)
{
    ButtonWorld ui;
    ui.events->SetEnabled(false);
    ui.Frame(TouchPhase::Began, CENTRE);
    // The button is under the finger and would count otherwise; with the event system off the
    // question is still answered, with no.
    EXPECT_FALSE(ui.world.Input().IsPointerOverUi(1));
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_EQ(ui.clicks, 0);
}

TEST(Button, ClicksOnlyWhenPressedAndReleasedOverItWhileInteractable)
{
    struct Case
    {
        const char* name;
        Vec2 press, release;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", CENTRE, CENTRE + Vec2{5, 3}, true, 1},
        {"release outside", CENTRE, EMPTY, true, 0},
        {"press outside, release inside", EMPTY, CENTRE, true, 0},
        {"not interactable", CENTRE, CENTRE, false, 0},
    };
    for (const Case& c : cases)
    {
        // A new world for each case, so clicks and pressed state start from nothing.
        ButtonWorld ui;
        ui.button->SetInteractable(c.interactable);
        ui.Frame(TouchPhase::Began, c.press);
        ui.Frame(TouchPhase::Stationary, c.press);
        // The release position arrives with Ended itself, with no Moved before it, so the target
        // has to be looked up again at the release.
        ui.Frame(TouchPhase::Ended, c.release);
        ui.Frame();
        EXPECT_EQ(ui.clicks, c.clicks) << c.name;
    }
}

TEST(Button, SlidingOffAndBackStillClicksButACanceledTouchDoesNot)
{
    ButtonWorld ui;
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Moved, EMPTY);
    ui.Frame(TouchPhase::Moved, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    // What counts is where the finger is at the release, not whether it left in between.
    EXPECT_EQ(ui.clicks, 1);
    ui.Frame(TouchPhase::Began, CENTRE);
    // Canceled over the button, where Ended would have clicked, so the phase alone makes the
    // difference.
    ui.Frame(TouchPhase::Canceled, CENTRE);
    EXPECT_EQ(ui.clicks, 1);
}

TEST(Button, TintsItsGraphicWhilePressedAndWhenDisabled)
{
    ButtonWorld ui;
    ColorBlock colors;
    colors.Pressed = {0.5f, 0.5f, 0.5f, 1};
    colors.Disabled = {1, 1, 1, 0.25f};
    ui.button->SetColors(colors);
    ui.image->SetColor({1, 0, 0, 1});
    ui.Frame(TouchPhase::Began, CENTRE);
    EXPECT_EQ(ui.button->State(), SelectionState::Pressed);
    // The tint multiplies the image's colour channel by channel: (1, 0, 0, 1) times (0.5, 0.5,
    // 0.5, 1) is (0.5, 0, 0, 1).
    EXPECT_EQ(ui.image->DrawColor(), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(ui.image->GetColor(), (Color{1, 0, 0, 1})); // its own colour is kept
    ui.Frame(TouchPhase::Moved, EMPTY);
    // The finger is still down, but off the button, so the pressed look goes before the touch
    // ends.
    EXPECT_EQ(ui.button->State(), SelectionState::Normal);
    ui.Frame(TouchPhase::Ended, EMPTY);
    ui.button->SetInteractable(false);
    // Applied by SetInteractable itself, with no frame in between; only alpha changes, 1 * 0.25.
    EXPECT_EQ(ui.image->DrawColor(), (Color{1, 0, 0, 0.25f}));
}

TEST(Button, TopmostTargetTakesThePressAndAChildImagePressesItsButton)
{
    ButtonWorld ui;
    // An icon inside the button: hitting it presses the button.
    RectTransform& icon =
        ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 50}, &ui.button->Owner());
    // The icon has no Button of its own, so the press passes up to its parent.
    icon.Owner().AddComponent<Image>();
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_EQ(ui.clicks, 1);

    // A panel drawn after the button covers it.
    RectTransform& cover = ui.Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    // Anchors at opposite corners with no extra size stretch it over the whole canvas. It has no
    // button to press, but as a raycast target it still keeps the touch from what lies beneath.
    cover.Owner().AddComponent<Image>();
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_EQ(ui.clicks, 1);
    // …unless the button sorts above it.
    ui.image->SetSortingOrder(1);
    // Sorting order is compared before drawing order, so the button's image at 1 now beats the
    // cover, although the cover was added later.
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_EQ(ui.clicks, 2);
}

TEST(Button, AMaskKeepsHiddenPartsFromTakingTouches)
{
    UiTestWorld ui;
    RectTransform& viewport = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    viewport.Owner().AddComponent<RectMask>();
    // A button half outside the viewport's top edge.
    RectTransform& rt = ui.Rect({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {}, {100, 100}, &viewport.Owner());
    rt.Owner().AddComponent<Image>();
    int clicks = 0;
    loopway::engine::EventConnections listening;
    listening += rt.Owner().AddComponent<Button>().OnClick.Add([&] { ++clicks; });
    // The viewport ends 200 above the centre and the button spans 150 to 250. A touch at 225 is on
    // the button but beyond the mask, one at 175 is within both, hence a single click.
    ui.Frame(TouchPhase::Began, CENTRE + Vec2{0, 225});
    ui.Frame(TouchPhase::Ended, CENTRE + Vec2{0, 225});
    ui.Frame(TouchPhase::Began, CENTRE + Vec2{0, 175});
    ui.Frame(TouchPhase::Ended, CENTRE + Vec2{0, 175});
    EXPECT_EQ(clicks, 1);
}

TEST(Button, AClickThatDestroysTheButtonIsSafe)
{
    ButtonWorld ui;
    loopway::engine::EventConnections listening;
    // Runs while the button is still raising OnClick, so the button must outlive the handler that
    // destroys it.
    listening += ui.button->OnClick.Add([&] { ui.world.Destroy(&ui.button->Owner()); });
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    // The second tap lands where the button was and must find nothing there, which keeps the count
    // at 1.
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_EQ(ui.clicks, 1);
}

TEST(Toggle, FlipsOnClickRaisesTheNewValueAndShowsItsCheckMark)
{
    UiTestWorld ui;
    RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    rt.Owner().AddComponent<Image>();
    Toggle& toggle = rt.Owner().AddComponent<Toggle>();
    RectTransform& check = ui.Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &rt.Owner());
    Image& mark = check.Owner().AddComponent<Image>();
    toggle.SetCheckGraphic(&mark);
    std::vector<bool> values;
    loopway::engine::EventConnections listening;
    listening += toggle.OnValueChanged.Add([&](bool on) { values.push_back(on); });

    // Handing over the graphic brings it in line with the toggle's state at once: off, so hidden.
    EXPECT_FALSE(mark.IsEnabled());
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.IsEnabled());
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(values, (std::vector<bool>{true, false}));

    // The count of values stays at 2 over the next steps.
    toggle.SetIsOnWithoutNotify(true); // mirroring a stored setting is silent
    toggle.SetIsOn(true);              // no change, no event
    toggle.SetInteractable(false);
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Ended, CENTRE);
    // Still on from SetIsOnWithoutNotify; the tap on a toggle that is not interactable did not
    // flip it.
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(values.size(), 2u);
}

TEST(Toggle, AClonedToggleKeepsItsOwnCheckMark)
{
    UiTestWorld ui;
    SceneObject& templ = ui.world.CreateTemplate("toggle");
    templ.AddComponent<RectTransform>().SetSizeDelta({100, 100});
    templ.AddComponent<Image>();
    Toggle& t = templ.AddComponent<Toggle>();
    SceneObject& checkObj = ui.world.CreateObject("check", &templ);
    checkObj.AddComponent<RectTransform>();
    // The check mark is a child of the template, so the pointer to it leads into the tree that is
    // cloned.
    t.SetCheckGraphic(&checkObj.AddComponent<Image>());

    SceneObject& clone = ui.world.Instantiate(templ, &ui.canvas->Owner());
    Toggle& cloned = *clone.GetComponent<Toggle>();
    ASSERT_NE(cloned.CheckGraphic(), nullptr);
    // The clone's pointer must lead to its own copy of the check object; were it left on the
    // template's, switching the clone would show and hide the wrong mark.
    EXPECT_EQ(&cloned.CheckGraphic()->Owner(), clone.FindChild("check"));
    cloned.SetIsOn(true);
    EXPECT_TRUE(cloned.CheckGraphic()->IsEnabled());
}

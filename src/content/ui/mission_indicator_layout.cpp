/*
 * Assembles the mission button that a screen places at one of its anchors: a root carrying
 * MissionIndicator, a holder beneath it with everything visible, and in the holder the chest
 * button and the time pill. The indicator gets the holder, the icon and both chest pictures, so it
 * can switch the display from the states it was given. Its references are filled in after it is
 * added, which is why it is refreshed explicitly at the end, before the click is connected.
 */
#include "content/ui/mission_indicator_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/mission_popups_layout.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/mission_indicator.h"
#include "ui/mission_timer_view.h"

namespace loopway
{
namespace
{
constexpr engine::Color BUTTON_DISC{0.98f, 0.9f, 0.66f, 1};
constexpr engine::Color PILL{0.04f, 0.04f, 0.08f, 0.85f};
constexpr engine::Vec2 PILL_SIZE{196, 58};
} // namespace

// The list of states is taken by value and moved into the indicator.
MissionIndicatorLayout BuildMissionIndicator(engine::SceneObject& parent, engine::Vec2 anchor,
                                             engine::Vec2 position, std::vector<GameState> shownStates,
                                             MissionTimerPlacement timer)
{
    MissionIndicatorLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(parent, "MissionIndicator");
    rootRect.SetAnchors(anchor, anchor);
    rootRect.SetAnchoredPosition(position);
    rootRect.SetSizeDelta({ICON_BUTTON_SIZE, ICON_BUTTON_SIZE});
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;

    // The holder separates the visible parts from the root, so they can be hidden while the object
    // carrying MissionIndicator stays active.
    engine::RectTransform& holderRect = engine::CreateUiObject(root, "Holder");
    holderRect.StretchToParent();
    engine::SceneObject& holder = holderRect.Owner();

    engine::Button& button = MakeIconButton(holder, "Button", mission_art::ChestIcon(false), BUTTON_DISC,
                                            ICON_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
    // Relies on MakeIconButton naming the picture's object "Icon"; the lookup is not checked for
    // null.
    engine::Image* icon = button.Owner().FindChild("Icon")->GetComponent<engine::Image>();
    // The chest fills more of the disc than the screens' line icons do.
    icon->Owner().GetComponent<engine::RectTransform>()->SetSizeDelta(
        {ICON_BUTTON_SIZE * 0.7f, ICON_BUTTON_SIZE * 0.7f});
    layout.Button = &button;

    // With a 140-unit button, Below puts the pill's centre at -(70 + 34) = -104, so its top is 5
    // units under the disc. Left puts it at -(140 + 196) / 2 - 12 = -180, leaving 12 units between
    // pill and disc. A radius of half the height makes the ends round.
    engine::Image& pill =
        theme::MakeRoundedRect(holder, "Timer", PILL_SIZE,
                               timer == MissionTimerPlacement::Below
                                   ? engine::Vec2{0, -(ICON_BUTTON_SIZE * 0.5f + 34)}
                                   : engine::Vec2{-(ICON_BUTTON_SIZE + PILL_SIZE.x) * 0.5f - 12, 0},
                               PILL, PILL_SIZE.y * 0.5f);
    pill.SetRaycastTarget(false);
    engine::Text& time =
        theme::MakeLabel(pill.Owner(), "Time", "00:00:00", 36, {1, 1, 1, 1}, {180, 50}, {0, 0}, true);
    layout.Timer = &pill.Owner().AddComponent<MissionTimerView>();
    layout.Timer->mTimerLabel = &time;

    MissionIndicator& indicator = root.AddComponent<MissionIndicator>();
    indicator.mHolder = &holder;
    indicator.mImage = icon;
    // The padlocked chest stands for an announced mission and the plain one for a playable
    // mission.
    indicator.mImageAnnounced = mission_art::ChestIcon(true);
    indicator.mImageUnlocked = mission_art::ChestIcon(false);
    indicator.mShownStates = std::move(shownStates);
    layout.Indicator = &indicator;
    // It awoke as it was added, before its references were set: show the current state now.
    indicator.Refresh();
    // The connection is stored with the indicator that the handler refers to.
    indicator.Connections() += button.OnClick.Add([&indicator] { indicator.OnClick(); });
    return layout;
}
} // namespace loopway

#pragma once
// The canvas the popups live on: above every other canvas, with the PopupManager and its mask. The
// mask is the canvas's first child, so it draws behind every popup; popups are added after it.
// Every popup's card ("Panel") is fitted to the screen: short screens (3:4) scale it down and move it
// clear of the top bar, so no card runs off the screen or hides the menu button and level badge.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

#include <string_view>

namespace loopway::engine
{
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class World;
} // namespace loopway::engine

namespace loopway
{
class PopupManager;

struct PopupLayer
{
    engine::Canvas* canvas = nullptr;
    PopupManager* manager = nullptr;
    engine::Image* mask = nullptr;
    /// The parent for popup roots (the canvas object).
    engine::SceneObject& Root() const;
};

/// Room a card leaves above it for the top bar (menu button, level badge, coins), and below it.
inline constexpr float POPUP_TOP_CLEARANCE = 190;
inline constexpr float POPUP_BOTTOM_CLEARANCE = 30;

/// Keeps a popup's card on screen. A card (with whatever sticks out of it, such as the close button
/// on its corner) taller than the room between the top bar and the bottom edge moves down and scales
/// down to fill that room, but never so far that a control of it gets smaller than a thumb
/// (theme::THUMB_SIZE); then it covers part of the dimmed top bar instead. Only a card that does not
/// fit the whole screen even so is scaled further. A card that fits stays at its built size and
/// place. Sits on the popup root; the card is the root's child "Panel" unless set (a root with
/// neither is left alone). Refits when the popup opens and whenever the screen's size changes.
class PopupPanelFit final : public engine::Cloneable<PopupPanelFit, engine::Behaviour>
{
  public:
    /// The card; found as the root's child "Panel" on first use when left null.
    engine::RectTransform* mPanel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    /// Fits the card to the root's current rect at once.
    void Fit();
    /// Moves the card's wished-for place (its built place until this is called) and the room it
    /// leaves for the top bar (POPUP_TOP_CLEARANCE; less lets it cover the dimmed bar), and refits.
    void SetPlace(engine::Vec2 position, float topClearance);
    /// The card's extent around its pivot at scale 1, close button and the like included.
    engine::Rect Bounds() const;
    /// The scale the last fit chose (1: the card fits as built).
    float Scale() const { return mScale; }

    void References(engine::ReferenceVisitor& refs);

  private:
    engine::RectTransform* mRoot = nullptr;
    engine::Vec2 mBuiltPosition{};
    float mTopClearance = POPUP_TOP_CLEARANCE;
    float mSmallestScale = 1;        // below this a control would be smaller than a thumb
    engine::Vec2 mFittedFor{-1, -1}; // the root size of the last fit
    float mScale = 1;
};

/// Draw order of popups above the screens.
inline constexpr int POPUP_CANVAS_SORTING_ORDER = 100;

/// Creates the popup canvas on `layer` with its mask and PopupManager (which awakes at once and
/// becomes Instance).
PopupLayer BuildPopupLayer(engine::World& world, int layer);

/// A popup root under the layer: stretched over the canvas, inactive while it is built (so its
/// behaviours wake on the first opening), with a PopupPanelFit for its "Panel", not yet registered. Register
/// it with PopupManager::SetPopup once built.
engine::SceneObject& CreatePopupRoot(const PopupLayer& layer, std::string_view name);
} // namespace loopway

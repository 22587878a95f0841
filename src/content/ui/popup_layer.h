#pragma once
// The canvas the popups live on: above every other canvas, with the PopupManager and its mask. The
// mask is the canvas's first child, so it draws behind every popup; popups are added after it.

#include "engine/core/math.h"

#include <string_view>

namespace loopway::engine
{
class Canvas;
class Image;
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

/// Draw order of popups above the screens.
inline constexpr int POPUP_CANVAS_SORTING_ORDER = 100;

/// Creates the popup canvas on `layer` with its mask and PopupManager (which awakes at once and
/// becomes Instance).
PopupLayer BuildPopupLayer(engine::World& world, int layer);

/// A popup root under the layer: stretched over the canvas, inactive while it is built (so its
/// behaviours wake on the first opening), not yet registered. Register it with
/// PopupManager::SetPopup once built.
engine::SceneObject& CreatePopupRoot(const PopupLayer& layer, std::string_view name);
} // namespace loopway

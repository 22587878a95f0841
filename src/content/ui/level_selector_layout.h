#pragma once
// The level selection screen on the portrait reference canvas: a full-screen backdrop, the "LEVELS"
// heading with the close button in the top bar, and below it the vertically scrolling grid of level
// cells (four to a row, thumb-sized), clipped to its window. A cell is a soft card with the level's
// track picture (scaled by its radius, drawn by the level shader in the level's colours) and its
// number; a ring marks the current level.

#include "engine/render/render_types.h"

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class RectTransform;
class SceneObject;
class ScrollRect;
} // namespace engine
class GridLayout;
class LevelSelector;

struct LevelSelectorLayout
{
    engine::SceneObject* Root = nullptr;
    LevelSelector* Selector = nullptr;
    GridLayout* Grid = nullptr;
    engine::ScrollRect* ScrollView = nullptr;
    engine::RectTransform* Contents = nullptr;
    engine::RectTransform* Ring = nullptr;
    engine::Button* CloseButton = nullptr;
    /// The World template the cells are cloned from; the caller destroys it with the screen.
    engine::SceneObject* CellTemplate = nullptr;
};

/// Width of one level cell and cells per row.
inline constexpr float LEVEL_CELL_WIDTH = 240;
inline constexpr int LEVEL_COLUMNS = 4;

/// Builds the screen under the canvas (it hides itself when it awakes and builds its cells on its
/// first showing) and binds the close button. levelShader draws the track pictures; with the invalid
/// handle (headless, or the program failed) they are flat discs.
LevelSelectorLayout BuildLevelSelectorScreen(engine::Canvas& canvas, engine::ShaderHandle levelShader);
} // namespace loopway

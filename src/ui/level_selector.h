#pragma once
// LevelSelector: the screen of the state LevelSelection. Every level is a button in a vertically
// scrolling grid, showing its number over a small picture of its track (scaled by the track radius,
// in the level's own colours, dark grey while locked); a ring marks the current level. A click on an
// unlocked level makes it the current level and returns to the screen below.
//
// The buttons are built on the first showing and kept; afterwards the ring follows the current level
// and the buttons whose lock changed follow the best level. The behaviour sits on the screen's root:
// it subscribes to the game state when it awakes and shows the root exactly in LevelSelection.
//
// Cell template: a Button on its root, Text labels (each shows the number; a number may have a shadow
// label), a first child whose scale shows the track size, and a LevelButtonImage at
// "Holder/LevelButton" whose material takes the level's colours.

#include "engine/core/event.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/graphic.h"
#include "game/game_state_manager.h"

#include <memory>
#include <string_view>
#include <vector>

namespace loopway
{
namespace engine
{
class Canvas;
class RectTransform;
class SceneObject;
} // namespace engine
class GridLayout;

/// A level's track picture inside a UI rect: the level shader on a quad covering the rect (plane
/// square [-1, 1]²), drawn with the image's own material. Before each draw it sets the material's
/// "_WorldToInches" and "_PixelsToInches" from the size the rect has on the target, so the disc's
/// edge stays one pixel soft at any scale. Without a shader (headless, or the program failed) it
/// draws a flat disc in "_GradientColor1" over "_ShadowColor" with vector shapes.
class LevelButtonImage final : public engine::Cloneable<LevelButtonImage, engine::Graphic>
{
  public:
    LevelButtonImage() = default;
    /// A clone shares the material (call SetMaterial with a copy to give it its own).
    LevelButtonImage(const LevelButtonImage& other);

    const std::shared_ptr<engine::Material>& GetMaterial() const { return mMaterial; }
    void SetMaterial(std::shared_ptr<engine::Material> material) { mMaterial = std::move(material); }

    void Draw(engine::Renderer2D& renderer, const engine::Affine2D& world) override;
    bool CanBeDimmed(const engine::Renderer2D& renderer) const override;

  private:
    std::shared_ptr<engine::Material> mMaterial;
    engine::Mesh mQuad; // the rect's quad, rebuilt when the rect changes
    engine::Vec2 mQuadMin{}, mQuadMax{};
};

class LevelSelector final : public engine::Cloneable<LevelSelector, engine::Behaviour>
{
  public:
    /// Name of the screen in analytics.
    static constexpr std::string_view LOCATION = "levelSelectionScreen";
    /// Colour of a locked level's picture.
    static constexpr engine::Color LOCKED_LEVEL_SHAPE_COLOR{0.243f, 0.247f, 0.301f, 1};
    /// Where a cell keeps its picture.
    static constexpr std::string_view LEVEL_BUTTON_PATH = "Holder/LevelButton";
    /// The cell's number label (its shadow is the other label of the cell).
    static constexpr std::string_view NUMBER_NAME = "Number";
    static constexpr float NUMBER_SHADOW_ALPHA = 0.45f;
    /// The number's colour on a disc with this gradient: white where it reads at every point the
    /// number covers, else a shade that does.
    static engine::Color NumberColor(engine::Color color1, engine::Color color2);
    /// The chip behind the number: clear when the number reads on the disc, else a deep shade of the
    /// disc's middle on which white reads.
    static constexpr std::string_view NUMBER_BACKING_NAME = "NumberBacking";
    static engine::Color NumberBackingColor(engine::Color color1, engine::Color color2);
    /// What the number stands on: the chip when it shows, else the disc where the number covers it.
    static std::vector<engine::Color> NumberBackgrounds(engine::Color color1, engine::Color color2);
    static bool RelativeLuminanceIsLight(engine::Color c);

    // --- Editor-set ------------------------------------------------------------------------------
    /// Template of one cell (a World template), cloned once per level.
    engine::SceneObject* mButtonCellTemplate = nullptr;
    /// The container that receives the cells.
    engine::SceneObject* mGrid = nullptr;
    /// Marks the current level; a child of the grid's contents, beside the container.
    engine::RectTransform* mRing = nullptr;
    engine::Canvas* mCanvas = nullptr;
    GridLayout* mGridLayout = nullptr;

    LevelSelector() = default;
    /// A clone keeps the editor-set references and starts unbuilt, without subscriptions.
    LevelSelector(const LevelSelector& other);

    /// Locked: beyond the best level reached.
    static bool IsLevelLocked(int levelIndex);
    /// Nothing for a locked level; else it becomes the current level and the screen closes.
    void OnLevelButtonClicked(int levelIndex);
    /// Closes the screen.
    void OnCloseButtonClicked();

    bool IsInitialized() const { return mIsInitialized; }
    /// The cells, by level index (empty before the first showing).
    const std::vector<engine::SceneObject*>& ButtonCells() const { return mButtonCells; }
    /// Number and colours of button i from the stored progress; nothing beyond the cells.
    void RefreshButton(int levelIndex);

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void OnGameStateChanged(GameState state);
    void Build();
    void OnBestLevelChanged();
    void PlaceRing();

    std::vector<engine::SceneObject*> mButtonCells;
    bool mIsInitialized = false;
    int mShownBestLevel = 0; // the best level the buttons' locks were last drawn for
    engine::EventConnections mSubscriptions;
};
} // namespace loopway

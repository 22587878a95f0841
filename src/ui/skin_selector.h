#pragma once
// SkinSelector: the skin selection screen, an overlay pushed as GameState SkinSelection over the
// screen that opened it. It shows every offered skin (Astronaut only while missions are on) as a cell
// of a scrolling grid in SkinUtils::SKIN_ORDER, each with its picture (or the locked picture) and its
// name, and a frame around the worn skin. An unlocked skin's cell wears it and leaves the screen; a
// locked skin's cell opens the LockedSkinInfo popup telling how to unlock it.
//
// The grid is built on the first showing and kept; afterwards unlocks refresh their cell and a change
// of the worn skin moves the frame. Opening the screen marks every skin seen (the badge goes).

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"
#include "game/skin.h"

#include <array>
#include <string_view>

namespace loopway
{
namespace engine
{
class RectTransform;
class SceneObject;
} // namespace engine
class GridLayout;
class LockedSkinInfoPopup;
struct SkinsHolder;
struct SkinThumbnailTextures;

class SkinSelector final : public engine::Cloneable<SkinSelector, engine::Behaviour>
{
  public:
    static constexpr std::string_view LOCATION = "skinSelectionScreen";
    /// Where a cell template holds its picture, its name and (optionally) its lock badge.
    static constexpr std::string_view THUMBNAIL_PATH = "Holder/Button/Thumbnail";
    static constexpr std::string_view NAME_PATH = "Holder/Name";
    static constexpr std::string_view LOCK_PATH = "Holder/Button/Lock";

    // --- Editor-set ------------------------------------------------------------------------------
    /// Template of one cell: a Button under "Holder/Button" with the picture at THUMBNAIL_PATH and a
    /// Text at NAME_PATH; an object at LOCK_PATH, when there is one, shows only on locked skins.
    const engine::SceneObject* mButtonCellTemplate = nullptr;
    /// The container that receives the cells (the GridLayout's grid).
    engine::SceneObject* mGrid = nullptr;
    GridLayout* mGridLayout = nullptr;
    /// The frame around the worn skin; a child of the grid's contents.
    engine::RectTransform* mHighlight = nullptr;
    LockedSkinInfoPopup* mLockedSkinInfoPopup = nullptr;
    const SkinsHolder* mSkinsHolder = nullptr;
    /// May be null (no pictures, as in headless runs).
    const SkinThumbnailTextures* mThumbnails = nullptr;

    SkinSelector() = default;
    /// A clone keeps the references (remapped into its tree) and builds its own cells.
    SkinSelector(const SkinSelector& other);
    ~SkinSelector() override;

    /// Hides the screen and starts following the game state.
    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// Builds the grid on the first showing; shows the screen exactly in SkinSelection.
    void OnGameStateChanged(GameState state);
    /// Unlocked: wear it and leave the screen. Locked: open the LockedSkinInfo popup about it.
    void OnSkinButtonClicked(Skin skin);
    /// Leaves the screen.
    void OnCloseButtonClicked();

    bool IsInitialized() const { return mIsInitialized; }
    /// The cell of a skin; null for a skin not offered or before the grid was built.
    engine::SceneObject* ButtonCell(Skin skin) const;
    /// Position of a skin among the cells; -1 when it is not offered.
    int ElementIndexOf(Skin skin) const;

  private:
    void BuildGrid();
    void CreateButtons();
    void RefreshButton(Skin skin);
    void PlaceHighlight();
    void Unsubscribe();

    bool mIsInitialized = false;
    std::array<engine::SceneObject*, SkinUtils::SKIN_COUNT> mButtonCells{};
    bool mSubscribedState = false, mSubscribedSkins = false;
    engine::EventHandle mStateHandle, mUnlockedHandle, mCurrentSkinHandle;
};
} // namespace loopway

#pragma once
// The layout of popup Tutorial: a rounded card titled "How to play" with a close button and three
// blocks, each a live demonstration panel with its caption beside it: "Run the whole circle", "Tap to
// jump", "Hold to jump higher".
//
// Each panel is a UI object carrying its image, its sequence host, its script and its
// TutorialController; its world-space objects (cameras, quads, figures) sit far from the game's track,
// one group per panel, on two layers of their own that only the panels' cameras see:
//
//   TutorialPanel<i> (world root, x = TUTORIAL_WORLD_X + i · TUTORIAL_WORLD_STEP)   LevelView
//     ElementsCamera          on request; sees TutorialElements; draws into the panel's texture
//     LevelShapeCamera        on request, never clears; sees TutorialOffscreen; the track texture
//     LevelShapeOffscreenQuad TutorialOffscreen, level shader
//     LevelShape              TutorialElements, shows the track texture among the figures
//     Elements                TutorialElements, the factory's parent for the figures

#include "engine/scene/object_ref.h"
#include "simulation/factory.h"

#include <array>
#include <memory>
#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class CameraComponent;
class Image;
class SceneObject;
class SceneRenderer;
class Text;
class World;
} // namespace engine
struct PopupLayer;
class TutorialController;
class TutorialPopup;

namespace tutorial_layout
{
constexpr std::string_view TITLE = "How to play";
constexpr std::array<std::string_view, 3> CAPTIONS = {"Run the whole circle", "Tap to jump",
                                                      "Hold to jump higher"};
constexpr std::string_view ELEMENTS_LAYER = "TutorialElements";
constexpr std::string_view OFFSCREEN_LAYER = "TutorialOffscreen";
/// Far from the game's track (a few units across), so no camera sees another's objects.
constexpr float TUTORIAL_WORLD_X = 1000;
constexpr float TUTORIAL_WORLD_STEP = 10;
constexpr std::size_t PANEL_COUNT = 3;
} // namespace tutorial_layout

/// What the panels are made from.
struct TutorialPopupSources
{
    /// Draws the panels' cameras; its device holds their textures.
    engine::SceneRenderer* SceneRenderer = nullptr;
    /// The game's camera: it stops seeing the tutorial layers, and the level views size their
    /// lines by it as the game's track does.
    engine::CameraComponent* MainCamera = nullptr;
    /// The game's factory, whose templates and skins the figures are cloned from.
    const Factory* GameFactory = nullptr;
};

struct TutorialPopupLayout
{
    engine::SceneObject* Root = nullptr;
    TutorialPopup* Popup = nullptr;
    engine::Button* CloseButton = nullptr;
    std::array<TutorialController*, tutorial_layout::PANEL_COUNT> Controllers{};
    std::array<engine::Text*, tutorial_layout::PANEL_COUNT> Captions{};
    /// The panels' world-space groups. A controller destroys its own with itself; a popup never
    /// opened leaves them to whoever destroys the popup (DestroyTutorialPopupWorld).
    std::array<engine::ObjectRef, tutorial_layout::PANEL_COUNT> WorldRoots{};
    /// The panels' factories (the scripts hold them); keep the layout until the popup is destroyed.
    std::array<std::unique_ptr<Factory>, tutorial_layout::PANEL_COUNT> Factories;
};

/// Builds the popup under the layer and registers it. The panels set themselves up when the popup is
/// first opened.
TutorialPopupLayout BuildTutorialPopup(const PopupLayer& layer, const TutorialPopupSources& sources);
/// Destroys the panels' world-space groups that are still there.
void DestroyTutorialPopupWorld(engine::World& world, const TutorialPopupLayout& layout);
} // namespace loopway

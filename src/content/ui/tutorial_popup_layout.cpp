/*
 * Builds the tutorial popup: stacked blocks, each with a caption beside an image of a track
 * demonstration. A block has two halves: UI objects under the popup root and a world-space rig
 * whose two cameras render on request. BuildPanelWorld makes the rig, and BuildTutorialPopup hands
 * its pieces to the block's TutorialController along with the script and target image. The rigs
 * have no parent, so they stand outside the popup's tree and DestroyTutorialPopupWorld removes
 * them through references kept in the returned layout. That layout also owns the factories the
 * scripts point to.
 */
#include "content/ui/tutorial_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/core/assert.h"
#include "engine/render/camera_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/sequence_host.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "render/level_shader.h"
#include "render/level_view.h"
#include "render/quad.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_scripts.h"

#include <string>

namespace loopway
{
namespace
{
using engine::Vec2;

constexpr Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 1300};
constexpr float INNER_WIDTH = theme::PANEL_WIDTH - 2 * theme::PADDING;
constexpr float BLOCK_HEIGHT = 330;
constexpr float BLOCK_GAP = 30;
// 330 - 24 = 306, which leaves 12 units above and below; demoX uses the same 12 on the left.
constexpr float DEMO_SIDE = BLOCK_HEIGHT - 24; // a little card shows round the track
// Drawn after the game's layers; only the panels' cameras see them anyway.
constexpr int ELEMENTS_LAYER_ORDER = 1100;
constexpr int OFFSCREEN_LAYER_ORDER = 1200;

// Looks the name up before adding, so building the popup again in the same world reuses the layer.
// The order counts only when the layer is added; one that exists keeps its own.
int EnsureLayer(engine::World& world, std::string_view name, int order)
{
    int id = world.Layers().IdOf(name);
    if (id == engine::LayerRegistry::INVALID_LAYER)
        id = world.Layers().Add(std::string(name), order);
    return id;
}

std::shared_ptr<engine::Mesh> UnitQuad()
{
    auto mesh = std::make_shared<engine::Mesh>();
    Quad::UpdateMeshWithBounds(*mesh, {{-1, -1}, {1, 1}});
    return mesh;
}

// Carries borrowed pointers from BuildPanelWorld to the controller's wiring; the world owns the
// objects.
struct PanelWorld
{
    engine::SceneObject* Root = nullptr;
    engine::SceneObject* Elements = nullptr;
    LevelView* View = nullptr;
    engine::CameraComponent* ElementsCamera = nullptr;
    engine::CameraComponent* LevelShapeCamera = nullptr;
    engine::MeshRenderer* LevelShapeMesh = nullptr;
};

/// The world-space half of panel i (see the header's tree).
PanelWorld BuildPanelWorld(engine::World& world, std::size_t i, const TutorialPopupSources& sources,
                           engine::ShaderHandle levelShader, int elementsLayer, int offscreenLayer)
{
    PanelWorld panel;
    panel.Root = &world.CreateObject("TutorialPanel" + std::to_string(i + 1));
    // Every panel's cameras use the same two layers, so the distance between the roots is what
    // keeps one panel's objects out of another's view. Panel 0 stands at TUTORIAL_WORLD_X and
    // panel 2 two steps further along.
    panel.Root->GetTransform().SetLocalPosition(
        {tutorial_layout::TUTORIAL_WORLD_X + tutorial_layout::TUTORIAL_WORLD_STEP * float(i), 0});

    engine::SceneObject& elementsCamera = world.CreateObject("ElementsCamera", panel.Root);
    elementsCamera.SetLayer(elementsLayer);
    panel.ElementsCamera = &elementsCamera.AddComponent<engine::CameraComponent>();
    panel.ElementsCamera->mCamera.RenderOnRequest = true;
    panel.ElementsCamera->mCamera.ClearMode = engine::CameraClearMode::SolidColor;
    panel.ElementsCamera->mCamera.BackgroundColor = engine::Color::Clear();
    panel.ElementsCamera->SetLayers({elementsLayer});

    engine::SceneObject& shapeCamera = world.CreateObject("LevelShapeCamera", panel.Root);
    shapeCamera.SetLayer(offscreenLayer);
    panel.LevelShapeCamera = &shapeCamera.AddComponent<engine::CameraComponent>();
    panel.LevelShapeCamera->mCamera.OrthographicSize = 1; // [-1, 1]² fills the square track texture
    panel.LevelShapeCamera->mCamera.RenderOnRequest = true;
    panel.LevelShapeCamera->mCamera.ClearMode = engine::CameraClearMode::None;
    panel.LevelShapeCamera->SetLayers({offscreenLayer});

    engine::SceneObject& offscreenQuad = world.CreateObject("LevelShapeOffscreenQuad", panel.Root);
    offscreenQuad.SetLayer(offscreenLayer);
    // The shape camera sees 2 units from edge to edge, so at this scale a mesh one unit wide fills
    // its view.
    offscreenQuad.GetTransform().SetLocalScale({2, 2});
    // The mesh starts empty, so this quad draws nothing until geometry is put into it; the view
    // receives the renderer below. Its opaque blend replaces the pixels it covers, and the camera
    // itself does not clear.
    auto& offscreenRenderer = offscreenQuad.AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(),
        std::make_shared<engine::Material>(levelShader, engine::BlendMode::Opaque));

    engine::SceneObject& shape = world.CreateObject("LevelShape", panel.Root);
    shape.SetLayer(elementsLayer);
    // A separate material for each panel, so the blend change below does not touch the renderer's
    // own shape material.
    auto display = std::make_shared<engine::Material>(sources.SceneRenderer->Renderer().ShapeMaterial());
    display->SetBlend(engine::BlendMode::Premultiplied); // the level shader leaves premultiplied colour
    panel.LevelShapeMesh = &shape.AddComponent<engine::MeshRenderer>(UnitQuad(), display);

    panel.Elements = &world.CreateObject("Elements", panel.Root);
    panel.Elements->SetLayer(elementsLayer);

    panel.View = &panel.Root->AddComponent<LevelView>();
    panel.View->mSceneRenderer = sources.SceneRenderer;
    panel.View->mMainCamera = sources.MainCamera;
    panel.View->mLevelShapeCamera = panel.LevelShapeCamera;
    panel.View->mLevelShapeMesh = panel.LevelShapeMesh;
    panel.View->mLevelShapeOffscreenMeshFilter = &offscreenRenderer;
    return panel;
}

// Every index from 2 up gets the third script, so a further panel needs its own case here. The
// order must match CAPTIONS, which is read with the same index.
TutorialScript& AddScript(engine::SceneObject& object, std::size_t i)
{
    switch (i)
    {
    case 0:
        return object.AddComponent<TutorialScript1>();
    case 1:
        return object.AddComponent<TutorialScript2>();
    default:
        return object.AddComponent<TutorialScript3>();
    }
}
} // namespace

TutorialPopupLayout BuildTutorialPopup(const PopupLayer& layer, const TutorialPopupSources& sources)
{
    LOOPWAY_ASSERT(sources.SceneRenderer && sources.MainCamera && sources.GameFactory,
                   "BuildTutorialPopup needs a scene renderer, the main camera and the game's factory");
    TutorialPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "TutorialPopup");
    result.Root = &root;
    TutorialPopup& popup = root.AddComponent<TutorialPopup>();
    result.Popup = &popup;
    engine::World& world = root.GetWorld();

    const int elementsLayer = EnsureLayer(world, tutorial_layout::ELEMENTS_LAYER, ELEMENTS_LAYER_ORDER);
    // Needed before the mask is changed, because the id becomes a bit position: layer 5 clears bit
    // 5. The mask is shifted as 64 bits, so the id must stay below 64.
    const int offscreenLayer = EnsureLayer(world, tutorial_layout::OFFSCREEN_LAYER, OFFSCREEN_LAYER_ORDER);
    // The game's camera keeps the figures' layer: the title's demonstration is made by the same
    // factory calls and lives there too (the panels' own figures sit far outside its view).
    sources.MainCamera->mCullingMask &= ~(std::uint64_t(1) << offscreenLayer);
    (void)elementsLayer;
    // One shader serves all panels; each rig wraps it in its own material.
    const engine::ShaderHandle levelShader = LevelShader::Create(sources.SceneRenderer->Renderer().Device());

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", tutorial_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {600, 120},
                     {0, top - 100}, true);
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);
    result.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    engine::Canvas* canvas = layer.canvas;
    // With top at 650 the first centre is 650 - 210 - 165 = 275, and the next two follow 360 apart
    // at -85 and -445. The third block ends at -610, 40 above the panel's lower edge, so a taller
    // block or a fourth one needs a taller panel.
    const float firstY = top - 210 - BLOCK_HEIGHT * 0.5f;
    for (std::size_t i = 0; i < tutorial_layout::PANEL_COUNT; ++i)
    {
        const float y = firstY - float(i) * (BLOCK_HEIGHT + BLOCK_GAP);
        engine::SceneObject& block =
            theme::MakeRoundedRect(panel, "Block" + std::to_string(i + 1), {INNER_WIDTH, BLOCK_HEIGHT},
                                   {0, y}, theme::CARD, theme::CARD_RADIUS)
                .Owner();
        const float demoX = -INNER_WIDTH * 0.5f + 12 + DEMO_SIDE * 0.5f;
        // The caption starts one PADDING right of the demonstration. Since the square is inset by
        // 12, the space left at the block's right edge is PADDING - 12, so PADDING must not drop
        // below 12.
        const float captionWidth = INNER_WIDTH - DEMO_SIDE - 2 * theme::PADDING;
        result.Captions[i] =
            &theme::MakeLabel(block, "Caption", tutorial_layout::CAPTIONS[i], theme::HEADING_SIZE,
                              theme::TEXT, {captionWidth, BLOCK_HEIGHT - 40},
                              {demoX + DEMO_SIDE * 0.5f + theme::PADDING + captionWidth * 0.5f, 0}, true);

        // The panel: its image shows the demonstration's texture once the controller is set up.
        engine::RectTransform& demoRect = engine::CreateUiObject(block, "Demo");
        demoRect.SetSizeDelta({DEMO_SIDE, DEMO_SIDE});
        demoRect.SetAnchoredPosition({demoX, 0});
        engine::SceneObject& demo = demoRect.Owner();
        engine::Image& image = demo.AddComponent<engine::Image>();
        image.SetRaycastTarget(false);
        engine::SequenceHost& host = demo.AddComponent<engine::SequenceHost>();
        TutorialScript& script = AddScript(demo, i);

        PanelWorld panelWorld =
            BuildPanelWorld(world, i, sources, levelShader, elementsLayer, offscreenLayer);
        // Shares the game factory's templates and skins but is given this panel's Elements object,
        // which keeps its figures with the rig.
        result.Factories[i] = std::make_unique<Factory>(world, sources.GameFactory->Templates(),
                                                        sources.GameFactory->Skins(), panelWorld.Elements);
        // A borrowed pointer: the layout must outlive the script's use of it. Moving the layout is
        // fine, since the factory stays at the same address on the heap.
        script.mFactory = result.Factories[i].get();

        TutorialController& controller = demo.AddComponent<TutorialController>();
        controller.mTutorialScript = &script;
        controller.mLevelView = panelWorld.View;
        controller.mElementsCamera = panelWorld.ElementsCamera;
        controller.mLevelShapeCamera = panelWorld.LevelShapeCamera;
        controller.mLevelShapeMesh = panelWorld.LevelShapeMesh;
        controller.mTargetImage = &image;
        controller.mCanvas = canvas;
        controller.mSceneRenderer = sources.SceneRenderer;
        controller.mSequenceHost = &host;
        controller.mWorldRoot = panelWorld.Root->Ref();
        // The caller needs this reference for cleanup, because destroying the popup root does not
        // reach the rig.
        result.WorldRoots[i] = panelWorld.Root->Ref();
        result.Controllers[i] = &controller;
    }

    // Registered last, when every block is already wired.
    layer.manager->SetPopup(Popup::Tutorial, &root);
    return result;
}

// Removes only the world-space rigs. The popup's UI objects and the layout's factories stay, so
// the controllers must not use their cameras or views afterwards.
void DestroyTutorialPopupWorld(engine::World& world, const TutorialPopupLayout& layout)
{
    for (const engine::ObjectRef& ref : layout.WorldRoots)
        world.Destroy(world.Resolve(ref));
}
} // namespace loopway

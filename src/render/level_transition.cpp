/*
 * Animates the change from a finished level to the next with two independent sequences, one for
 * the circles and one for the label. The shape sequence freezes the old drawing on an auxiliary
 * quad, then swaps textures so the view can draw the next level underneath while the quad shrinks
 * to nothing. Whether the swap comes before or after a growing phase depends on the two radii.
 * Init must run before RunTransition, and the view's shape tracking is switched off while the
 * shared radius is animated.
 */
#include "render/level_transition.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/level_data.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "render/level_view.h"
#include "render/offscreen_texture_manager.h"
#include "render/quad.h"
#include "simulation/level_progress.h"

#include <algorithm>

namespace loopway
{
using engine::EndOfFrame;
using engine::Sequence;

engine::Vec3 SceneObjectLevelUpLabel::LocalPosition() const
{
    return mObject.GetTransform().LocalPosition();
}

void SceneObjectLevelUpLabel::SetLocalPosition(engine::Vec3 position)
{
    mObject.GetTransform().SetLocalPosition(position);
}

void SceneObjectLevelUpLabel::SetActive(bool active)
{
    mObject.SetActive(active);
}

LevelTransition::LevelTransition(const LevelTransition& other)
    : Cloneable(other), mLevelView(other.mLevelView),
      mOffscreenTextureManager(other.mOffscreenTextureManager),
      mLevelMeshRendererAux(other.mLevelMeshRendererAux),
      mLevelMeshRendererAuxCore(other.mLevelMeshRendererAuxCore), mLevelUp(other.mLevelUp),
      mCurrentLevel(other.mCurrentLevel), mPlayLevelUpSound(other.mPlayLevelUpSound)
{
}

void LevelTransition::References(engine::ReferenceVisitor& refs)
{
    refs(mLevelView, mOffscreenTextureManager, mLevelMeshRendererAux, mLevelMeshRendererAuxCore);
}

void LevelTransition::Init(Scene& scene)
{
    mLevelColors = &scene.GetObject<LevelColors>();
    mLevelShape = &scene.GetObject<LevelShape>();
    mLevelProgress = &scene.GetObject<LevelProgress>();
}

void LevelTransition::RunTransition(Scene& scene)
{
    (void)scene; // everything needed was fetched by Init
    LOOPWAY_ASSERT(mLevelColors && mLevelShape && mLevelProgress,
                   "LevelTransition::RunTransition before Init");
    LOOPWAY_ASSERT(mLevelView && mOffscreenTextureManager && mLevelMeshRendererAux &&
                       mLevelMeshRendererAux->GetMaterial() && mCurrentLevel,
                   "LevelTransition needs its level view, texture manager, aux quad with a material and "
                   "the current-level source");
    // Two shape sequences at once would both write the radius and the quad's scale, so an
    // unfinished pair ends here.
    StopAllSequences();
    mShapeSequence = StartSequence(RunLevelShapeTransition());
    mLevelUpSequence = StartSequence(RunLevelUpAnimation());
    if (mPlayLevelUpSound)
        mPlayLevelUpSound();
}

void LevelTransition::StopTransition()
{
    StopAllSequences();
    mShapeSequence = {};
    mLevelUpSequence = {};
    // The shape sequence may have been cut off while tracking was off; without this the view would
    // stay frozen.
    if (mLevelView)
        mLevelView->StartTrackingLevelShapeChanges();
    SetAuxScale(0);
    if (mLevelUp)
    {
        mLevelUp->SetColor(engine::Color::Clear());
        mLevelUp->SetActive(false);
    }
}

void LevelTransition::SetAuxScale(float scale)
{
    if (mLevelMeshRendererAux)
        mLevelMeshRendererAux->GetTransform().SetLocalScale({scale, scale});
}

Sequence LevelTransition::RunLevelShapeTransition()
{
    // The old drawing stays on the aux quad; the view stops redrawing while the radius animates.
    engine::RenderDevice& device = mLevelView->Device();
    // The texture is taken before any swap. Afterwards the view draws into the other one, so this
    // one keeps the old picture.
    mLevelMeshRendererAux->GetMaterial()->SetMainTexture(
        device.GetRenderTargetTexture(mOffscreenTextureManager->GetActiveTexture()));
    // As much as the drawing covers, its core (not in the texture) copied beside it.
    const engine::Mesh* core = mLevelView->CoreMesh();
    const std::shared_ptr<engine::Mesh> auxCore =
        mLevelMeshRendererAuxCore ? mLevelMeshRendererAuxCore->GetMesh() : nullptr;
    // A core is copied only when the view has a non-empty one and the auxiliary child has a mesh
    // to receive it. Otherwise the ring below gets an inner radius of 0.
    const bool copyCore = core && auxCore && !core->Vertices().empty();
    if (const std::shared_ptr<engine::Mesh>& mesh = mLevelMeshRendererAux->GetMesh())
        Quad::UpdateMeshWithRing(*mesh, copyCore ? mLevelView->BandInnerRadius() : 0.0f,
                                 mLevelView->DrawnRadius());
    if (auxCore)
    {
        // Cleared even when nothing is copied, so a core left from an earlier transition does not
        // reappear.
        auxCore->Clear();
        if (copyCore)
        {
            auxCore->SetVertices(core->Vertices());
            auxCore->SetColors(core->Colors());
            auxCore->SetTriangles(core->Triangles());
        }
    }
    mLevelView->StopTrackingLevelShapeChanges();

    const int currentLevel = mCurrentLevel();
    LevelData& data = LevelData::Instance();
    // With 10 levels, index 8 is the last one accepted, as index 9 has no successor.
    LOOPWAY_ASSERT(currentLevel >= 0 && currentLevel + 1 < data.LevelCount(),
                   "LevelTransition::RunTransition needs a next level after the current one");
    const float current = data.GetLevelInfo(currentLevel).radius;
    const Gld::LevelInfo& nextInfo = data.GetLevelInfo(currentLevel + 1);
    // Copied: the level list may be reloaded while the sequence waits.
    const NextLevel nextLevel{nextInfo.radius, nextInfo.GetShapeColor(0), nextInfo.GetShapeColor(1),
                              nextInfo.GetShadowColor()};

    if (current < nextLevel.radius)
        co_await RunLargerTransition(current, nextLevel.radius, nextLevel);
    else
        co_await RunSmallerTransition(current, nextLevel.radius, nextLevel);
    // Reached only when the shape sequence runs to its end; stopping it earlier skips the raise.
    OnTransitionComplete.Raise();
}

Sequence LevelTransition::RunLargerTransition(float current, float next, NextLevel nextLevel)
{
    // A level of radius 0 is broken content; its drawing just stays hidden.
    const float toScale = current > 0 ? 2.0f / current : 0.0f;
    float r = mLevelShape->Radius();
    while (r < next)
    {
        // The clamp makes the last step land exactly on next, which ends the loop: 0.74 plus 0.016
        // becomes 0.75, not 0.756.
        r = std::min(r + engine::Time::DeltaTime(), next);
        SetAuxScale(r * toScale);
        mLevelShape->SetRadius(r); // the view is not tracking: nothing is redrawn
        co_await EndOfFrame{};
    }
    // The old drawing has now grown to the new radius, so the next level appears beneath it and is
    // uncovered as it shrinks.
    SwitchToNextLevel(nextLevel);
    // Only the quad shrinks here. The shape already has its final radius from the switch, and
    // tracking stays on.
    while (r > 0)
    {
        r = std::max(0.0f, r - engine::Time::DeltaTime());
        SetAuxScale(r * toScale);
        co_await EndOfFrame{};
    }
}

Sequence LevelTransition::RunSmallerTransition(float current, float next, NextLevel nextLevel)
{
    const float toScale = current > 0 ? 2.0f / current : 0.0f;
    float r = mLevelShape->Radius();
    SwitchToNextLevel(nextLevel);
    // The switch turned tracking on to get the next level drawn at its own radius. It must go off
    // again because the loop moves the shape back to nearly the old radius.
    mLevelView->StopTrackingLevelShapeChanges();
    while (r > 0)
    {
        r = std::max(0.0f, r - engine::Time::DeltaTime());
        // Going from 0.8 to 0.5, the shape follows r down to 0.5 and holds there while the quad
        // goes on to 0. The shape therefore ends at next, before tracking resumes.
        mLevelShape->SetRadius(std::max(r, next)); // not tracked: the new drawing stays as it is
        SetAuxScale(r * toScale);
        co_await EndOfFrame{};
    }
    mLevelView->StartTrackingLevelShapeChanges();
}

void LevelTransition::SwitchToNextLevel(const NextLevel& nextLevel)
{
    // The swap and the view's new target come first, so that everything drawn by the steps below
    // goes to the other texture and leaves the old picture intact.
    mOffscreenTextureManager->SwapTextures();
    mLevelView->SetOffscreenTexture(mOffscreenTextureManager->GetActiveTexture());
    mLevelProgress->Reset(); // clears the covered arcs; the view redraws the next level uncovered
    // Tracking has to be on before the radius is set, or the view would miss the change.
    mLevelView->StartTrackingLevelShapeChanges();
    mLevelColors->SetColors(nextLevel.color1, nextLevel.color2, nextLevel.shadowColor);
    mLevelShape->SetRadius(nextLevel.radius);
}

// Alpha falls by 1 per second, so the label lasts about a second and rises about 180 units from y
// = 0. A frame of 0.02 s leaves alpha at 0.98 and y at 3.6; x and z keep their values.
Sequence LevelTransition::RunLevelUpAnimation()
{
    if (!mLevelUp)
        co_return;
    engine::Color color = engine::Color::White();
    mLevelUp->SetColor(color);
    engine::Vec3 position = mLevelUp->LocalPosition();
    position.y = 0;
    mLevelUp->SetLocalPosition(position);
    mLevelUp->SetActive(true);
    while (color.a > 0)
    {
        const float dt = engine::Time::DeltaTime();
        color.a = std::max(0.0f, color.a - dt);
        position.y += LEVEL_UP_RISE_SPEED * dt;
        mLevelUp->SetColor(color);
        mLevelUp->SetLocalPosition(position);
        co_await EndOfFrame{};
    }
    // Faded out: gone, so the percentage it stood in front of comes back.
    mLevelUp->SetActive(false);
}
} // namespace loopway

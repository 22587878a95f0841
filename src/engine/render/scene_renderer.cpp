#include "engine/render/scene_renderer.h"

#include "engine/render/clip_region.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace loopway::engine
{
namespace
{
Affine2D Blend(const Affine2D& a, const Affine2D& b, float t)
{
    // Translation blends linearly; the 2x2 part too (rotations per tick are small, and a large
    // jump means a teleport, which CaptureTick already snaps).
    return {a.m00 + (b.m00 - a.m00) * t, a.m01 + (b.m01 - a.m01) * t, a.m10 + (b.m10 - a.m10) * t,
            a.m11 + (b.m11 - a.m11) * t, a.tx + (b.tx - a.tx) * t,    a.ty + (b.ty - a.ty) * t};
}

bool IsTeleport(const Affine2D& a, const Affine2D& b)
{
    float dx = a.tx - b.tx, dy = a.ty - b.ty;
    // A sign flip of the determinant is a mirror (a rebound); blending through zero would squash it.
    return dx * dx + dy * dy > 0.25f || (a.Determinant() > 0) != (b.Determinant() > 0);
}
} // namespace

bool SceneRenderer::IsOutside(const engine::Renderer& renderer, const Affine2D& world, const ClipRect& clip)
{
    const Vec2 lo = renderer.BoundsMin(), hi = renderer.BoundsMax();
    if (!(hi.x > lo.x) || !(hi.y > lo.y))
        return false; // no bounds to go by
    const Vec2 corners[4] = {world.Apply(lo), world.Apply({lo.x, hi.y}), world.Apply(hi),
                             world.Apply({hi.x, lo.y})};
    Vec2 min = corners[0], max = corners[0];
    for (const Vec2& c : corners)
    {
        min = Min(min, c);
        max = Max(max, c);
    }
    return max.x <= clip.min.x || min.x >= clip.max.x || max.y <= clip.min.y || min.y >= clip.max.y;
}

void SceneRenderer::Collect(Transform& transform, int clip, const CameraComponent* tree)
{
    SceneObject& obj = transform.Owner();
    if (!obj.ActiveInHierarchy())
        return;
    for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
        if (auto* cam = ComponentAs<CameraComponent>(&obj.ComponentAt(i)); cam && cam->mDrawsOwnTreeOnly)
            tree = cam;
    // The object's own region applies to its renderers as well as to its descendants'.
    for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
    {
        auto* region = ComponentAs<ClipRegion>(&obj.ComponentAt(i));
        Vec2 min, max;
        if (!region || !region->GetClipWorldRect(min, max))
            continue;
        if (clip >= 0)
        {
            const ClipRect& outer = mClipRects[std::size_t(clip)];
            min = Max(min, outer.min);
            max = Max(min, Min(max, outer.max)); // disjoint regions leave an empty rectangle
        }
        mClipRects.push_back({min, max});
        clip = int(mClipRects.size() - 1);
    }
    for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
    {
        Component& c = obj.ComponentAt(i);
        if (auto* r = ComponentAs<engine::Renderer>(&c))
            mItems.push_back({r, mCollecting->Layers().DrawOrder(obj.Layer()), r->SortingOrder(),
                              std::uint32_t(mItems.size()), clip, tree});
        else if (auto* cam = ComponentAs<CameraComponent>(&c))
            mCameras.push_back(cam);
    }
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        Collect(transform.Child(i), clip, tree);
}

void SceneRenderer::Collect(World& world)
{
    mItems.clear();
    mCameras.clear();
    mClipRects.clear();
    mCollecting = &world;
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        Collect(world.Root(i).GetTransform(), -1, nullptr);
    mCollecting = nullptr;
    // std::sort with the sequence as the last key: stable_sort would allocate a buffer every frame.
    std::sort(mItems.begin(), mItems.end(),
              [](const Item& a, const Item& b)
              {
                  if (a.layerOrder != b.layerOrder)
                      return a.layerOrder < b.layerOrder;
                  if (a.sortingOrder != b.sortingOrder)
                      return a.sortingOrder < b.sortingOrder;
                  return a.sequence < b.sequence;
              });
    // A handful of cameras: insertion sort keeps hierarchy order among equal depths, without allocating.
    for (std::size_t i = 1; i < mCameras.size(); ++i)
        for (std::size_t k = i; k > 0 && mCameras[k]->mCamera.Depth < mCameras[k - 1]->mCamera.Depth; --k)
            std::swap(mCameras[k], mCameras[k - 1]);
}

void SceneRenderer::CaptureTick(World& world)
{
    ++mTick;
    Collect(world);
    for (const Item& item : mItems)
    {
        engine::Renderer& r = *item.renderer;
        const Affine2D& now = r.GetTransform().LocalToWorld();
        bool continuous = r.mHasPrevious && r.mCapturedTick + 1 == mTick && !IsTeleport(r.mCurrentWorld, now);
        r.mPreviousWorld = continuous ? r.mCurrentWorld : now;
        r.mCurrentWorld = now;
        r.mCapturedTick = mTick;
        r.mHasPrevious = true;
    }
}

SceneRenderer::ClipRect SceneRenderer::ViewOf(const CameraComponent& camera, const RectInt& viewport) const
{
    const float halfHeight = camera.mCamera.OrthographicSize;
    const Vec2 half{halfHeight * Camera::Aspect(viewport.Width, viewport.Height), halfHeight};
    return {camera.mCamera.Position - half, camera.mCamera.Position + half};
}

bool SceneRenderer::Draws(const Item& item, const CameraComponent& camera)
{
    const engine::Renderer& r = *item.renderer;
    return r.IsEnabled() && camera.SeesLayer(r.Owner().Layer()) &&
           (!camera.mDrawsOwnTreeOnly || item.tree == &camera);
}

SceneRenderer::FoldedDimming SceneRenderer::FindFoldedDimming() const
{
    bool dimmable = true; // everything so far can be drawn dimmed
    for (const CameraComponent* camera : mCameras)
    {
        if (camera->mCamera.RenderOnRequest || camera->mCamera.Target.IsValid())
            continue; // off-screen pictures are not beneath the window's layers
        const ClipRect view = ViewOf(*camera, mRenderer.ViewportOf({}));
        // Tolerance for the rounding of layouts stretched to the screen, far below a pixel.
        const float slack = (view.max.y - view.min.y) * 1e-5f;
        for (const Item& item : mItems)
        {
            if (!Draws(item, *camera))
                continue;
            const engine::Renderer& r = *item.renderer;
            Color color;
            Vec2 lo, hi;
            if (r.DimmingLayer(color, lo, hi))
            {
                if (!(color.a > 0))
                    continue; // draws nothing
                const Affine2D& t = r.GetTransform().LocalToWorld();
                const Vec2 a = t.Apply(lo), b = t.Apply(hi);
                const Vec2 min = Min(a, b), max = Max(a, b);
                const bool covers = t.m01 == 0 && t.m10 == 0 && min.x <= view.min.x + slack &&
                                    min.y <= view.min.y + slack && max.x >= view.max.x - slack &&
                                    max.y >= view.max.y - slack;
                const bool unclipped =
                    item.clip < 0 || (mClipRects[std::size_t(item.clip)].min.x <= view.min.x &&
                                      mClipRects[std::size_t(item.clip)].min.y <= view.min.y &&
                                      mClipRects[std::size_t(item.clip)].max.x >= view.max.x &&
                                      mClipRects[std::size_t(item.clip)].max.y >= view.max.y);
                // An opaque layer hides what it covers, dimmable or not.
                if (covers && unclipped && (dimmable || color.a >= 1))
                    return {camera, &r, color};
                if (covers && unclipped)
                    return {};
                continue; // a partial layer is an ordinary "over" draw
            }
            if (!r.CanBeDimmed(mRenderer))
                dimmable = false;
        }
    }
    return {};
}

void SceneRenderer::DrawItems(World& world, const CameraComponent& camera, float alpha,
                              const engine::Renderer* foldedLayer, bool hideBeneath)
{
    // What the camera sees, with a wide margin for drawing that spills past its bounds (fringes,
    // strokes, text): a renderer wholly outside costs a draw and its set-up, and shows nothing.
    const RectInt viewport = mRenderer.Viewport();
    const float halfHeight = camera.mCamera.OrthographicSize;
    const float halfWidth = halfHeight * Camera::Aspect(viewport.Width, viewport.Height);
    const Vec2 reach{halfWidth * VIEW_MARGIN, halfHeight * VIEW_MARGIN};
    const ClipRect view{camera.mCamera.Position - reach, camera.mCamera.Position + reach};
    int clip = -1;
    for (const Item& item : mItems)
    {
        engine::Renderer& r = *item.renderer;
        if (&r == foldedLayer)
        {
            // Everything beneath was drawn dimmed (or hidden); what follows lies over the layer.
            mRenderer.SetDimming({});
            hideBeneath = false;
            continue;
        }
        if (hideBeneath || !Draws(item, camera))
            continue;
        if (item.clip != clip)
        {
            clip = item.clip;
            if (clip >= 0)
                mRenderer.SetClipRect(mClipRects[std::size_t(clip)].min, mClipRects[std::size_t(clip)].max);
            else
                mRenderer.ClearClipRect();
        }
        const Affine2D& live = r.GetTransform().LocalToWorld();
        // Only renderers captured at the latest tick and not moved since interpolate.
        Affine2D world2d = live;
        if (r.mCapturedTick == mTick && alpha < 1.0f)
        {
            const Affine2D& c = r.mCurrentWorld;
            bool unchangedSinceCapture = c.tx == live.tx && c.ty == live.ty && c.m00 == live.m00 &&
                                         c.m01 == live.m01 && c.m10 == live.m10 && c.m11 == live.m11;
            if (unchangedSinceCapture)
                world2d = Blend(r.mPreviousWorld, r.mCurrentWorld, alpha);
        }
        if (item.clip >= 0 && IsOutside(r, world2d, mClipRects[std::size_t(item.clip)]))
            continue;
        if (halfHeight > 0 && IsOutside(r, world2d, view))
            continue;
        mRenderer.SetTransform(world2d);
        mRenderer.SetSortOrder(world.Layers().DrawOrder(r.Owner().Layer()), r.SortingOrder());
        r.Draw(mRenderer, world2d);
    }
    mRenderer.ClearClipRect();
    mRenderer.SetTransform({});
}

void SceneRenderer::Render(World& world, float alpha)
{
    Collect(world);
    for (CameraComponent* camera : mCameras)
        if (!camera->mCamera.RenderOnRequest)
            camera->mCamera.Position = camera->GetTransform().WorldPosition().XY();
    const FoldedDimming folded = FindFoldedDimming();
    bool beneath = folded.layer != nullptr;
    // Dimmed all the way, what lies beneath comes out as the layer's colour: the clear gives it.
    const bool hidden = folded.layer && folded.color.a >= 1;
    for (CameraComponent* camera : mCameras)
    {
        if (camera->mCamera.RenderOnRequest)
            continue;
        const bool window = !camera->mCamera.Target.IsValid();
        mRenderer.SetDimming(beneath && window ? folded.color : Color{});
        mRenderer.Begin(camera->mCamera);
        if (camera == folded.camera)
            DrawItems(world, *camera, alpha, folded.layer, hidden);
        else if (!(hidden && beneath && window))
            DrawItems(world, *camera, alpha);
        mRenderer.End();
        if (camera == folded.camera)
            beneath = false;
    }
    mRenderer.SetDimming({});
    if (mOverlay && !mCameras.empty())
    {
        // The overlay draws in the space of the last window camera.
        for (auto it = mCameras.rbegin(); it != mCameras.rend(); ++it)
            if (!(*it)->mCamera.RenderOnRequest && !(*it)->mCamera.Target.IsValid())
            {
                Camera overlay = (*it)->mCamera;
                overlay.ClearMode = CameraClearMode::None;
                mRenderer.Begin(overlay);
                mOverlay(mRenderer);
                mRenderer.End();
                break;
            }
    }
}

void SceneRenderer::RenderCamera(World& world, CameraComponent& camera, float alpha)
{
    Collect(world);
    Vec3 p = camera.GetTransform().WorldPosition();
    camera.mCamera.Position = p.XY();
    mRenderer.SetDimming({});
    mRenderer.Begin(camera.mCamera);
    DrawItems(world, camera, alpha);
    mRenderer.End();
}
} // namespace loopway::engine

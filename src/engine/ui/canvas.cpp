#include "engine/ui/canvas.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
// Canvases draw after the game's cameras (depth 0 and around).
constexpr int CANVAS_CAMERA_DEPTH = 100;
} // namespace

Canvas::Canvas(const Canvas& other)
    : Cloneable(other), mScaleMode(other.mScaleMode), mReferenceResolution(other.mReferenceResolution),
      mMatch(other.mMatch), mScaleFactor(other.mScaleFactor), mSortingOrder(other.mSortingOrder),
      mHasSafeArea(other.mHasSafeArea), mSafeMinPixels(other.mSafeMinPixels),
      mSafeMaxPixels(other.mSafeMaxPixels), mBottomInset(other.mBottomInset)
{
}

void Canvas::SetScaleMode(CanvasScaleMode mode)
{
    mScaleMode = mode;
    mSettingsChanged = true;
}

void Canvas::SetReferenceResolution(Vec2 resolution)
{
    LOOPWAY_ASSERT(resolution.x > 0 && resolution.y > 0, "Canvas reference resolution must be positive");
    mReferenceResolution = resolution;
    mSettingsChanged = true;
}

void Canvas::SetMatchWidthOrHeight(float match)
{
    mMatch = std::clamp(match, 0.0f, 1.0f);
    mSettingsChanged = true;
}

void Canvas::SetScaleFactor(float scale)
{
    LOOPWAY_ASSERT(scale > 0, "Canvas scale factor must be positive");
    mScaleFactor = scale;
    mSettingsChanged = true;
}

void Canvas::SetSortingOrder(int order)
{
    mSortingOrder = order;
    mSettingsChanged = true;
}

void Canvas::SetSafeArea(Vec2 minPixels, Vec2 maxPixels)
{
    mHasSafeArea = true;
    mSafeMinPixels = minPixels;
    mSafeMaxPixels = maxPixels;
    mSettingsChanged = true;
}

void Canvas::SetBottomInset(float units)
{
    units = std::max(0.0f, units);
    if (units == mBottomInset)
        return;
    mBottomInset = units;
    mSettingsChanged = true;
}

void Canvas::ClearSafeArea()
{
    mHasSafeArea = false;
    mSettingsChanged = true;
}

void Canvas::UpdateScale(Vec2 screen)
{
    if (mScaleMode == CanvasScaleMode::ScaleWithScreenSize)
    {
        const float lw = std::log(screen.x / mReferenceResolution.x);
        const float lh = std::log(screen.y / mReferenceResolution.y);
        mScaleFactor = std::exp(lw + (lh - lw) * mMatch);
    }
    mSize = screen / mScaleFactor;
}

void Canvas::UpdateSafeRect()
{
    const Vec2 half = mSize * 0.5f;
    mSafeRect = {half * -1.0f, half};
    if (mHasSafeArea)
    {
        // Clip to the screen; an inverted or empty report leaves the whole screen usable.
        Vec2 lo = Max(mSafeMinPixels, Vec2{0, 0});
        Vec2 hi = Min(mSafeMaxPixels, mScreenSize);
        if (hi.x > lo.x && hi.y > lo.y)
            mSafeRect = {lo / mScaleFactor - half, hi / mScaleFactor - half};
    }
    // The banner's room, under whatever the safe area leaves, never past its top.
    mSafeRect.Min.y = std::min(std::max(mSafeRect.Min.y, mBottomInset - half.y), mSafeRect.Max.y);
}

void Canvas::RefreshTree(SceneObject& object, RectTransform* parent)
{
    if (!object.ActiveSelf())
        return;
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt)
        rt->RefreshFrom(parent);
    // After its own rect and before the children read theirs.
    if (GridLayoutGroup* group = object.GetComponent<GridLayoutGroup>())
        group->ApplyIfChanged(true);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        RefreshTree(object.Child(i), rt);
}

void Canvas::RefreshLayout()
{
    Vec2 screen = GetWorld().Input().ScreenSize();
    if (!(screen.x >= 1 && screen.y >= 1))
        screen = {1, 1}; // a minimised window: keep the maths finite
    RectTransform* root = Owner().GetComponent<RectTransform>();
    if (screen != mScreenSize || mSettingsChanged)
    {
        mScreenSize = screen;
        mSettingsChanged = false;
        UpdateScale(screen);
        UpdateSafeRect();
        if (root)
        {
            root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            root->SetPivot({0.5f, 0.5f});
            root->SetSizeDelta(mSize);
            root->MarkDirty(); // the safe area may have moved alone
        }
        if (CameraComponent* camera = Owner().GetComponent<CameraComponent>())
        {
            camera->mCamera.OrthographicSize = mSize.y * 0.5f;
            camera->mCamera.Depth = CANVAS_CAMERA_DEPTH + mSortingOrder;
        }
    }
    RefreshTree(Owner(), nullptr);
}

Vec2 Canvas::ScreenToWorld(Vec2 pixels) const
{
    return GetTransform().TransformPoint((pixels - mScreenSize * 0.5f) / mScaleFactor);
}

Vec2 Canvas::WorldToScreen(Vec2 world) const
{
    return GetTransform().InverseTransformPoint(world) * mScaleFactor + mScreenSize * 0.5f;
}

Vec2 Canvas::ScreenToLocal(Vec2 pixels, const Transform& transform) const
{
    return transform.InverseTransformPoint(ScreenToWorld(pixels));
}

Canvas* Canvas::Find(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

void Canvas::Awake()
{
    RefreshLayout();
}

void Canvas::LateUpdate()
{
    RefreshLayout();
}

Canvas& CreateCanvas(World& world, std::string name, int layer, Vec2 referenceResolution,
                     float matchWidthOrHeight)
{
    SceneObject& obj = world.CreateObject(std::move(name));
    obj.SetLayer(layer);
    obj.AddComponent<RectTransform>();
    CameraComponent& camera = obj.AddComponent<CameraComponent>();
    camera.mCamera.ClearMode = CameraClearMode::None;
    camera.SetLayers({layer});
    camera.mDrawsOwnTreeOnly = true;
    Canvas& canvas = obj.AddComponent<Canvas>();
    canvas.SetReferenceResolution(referenceResolution);
    canvas.SetMatchWidthOrHeight(matchWidthOrHeight);
    canvas.RefreshLayout();
    return canvas;
}
} // namespace loopway::engine

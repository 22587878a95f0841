#include "render/level_view.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "render/level_shader.h"
#include "render/quad.h"
#include "simulation/level_progress.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
namespace
{
constexpr float TWO_PI = 6.2831855f;
constexpr float HALF_PI = 1.5707964f;
constexpr float THREE_HALVES_PI = 4.712389f;
constexpr float PI = 3.1415927f;

// The light falls from the upper left: the gradient runs along -46 degrees and the shadow sits 0.03
// plane units toward -55 degrees.
constexpr float GRADIENT_DIRECTION[2] = {0.6946584f, -0.7193398f};
constexpr float SHADOW_CENTER[2] = {0.017207293f, -0.024574559f};
constexpr float SHADOW_OFFSET = 0.03f;
constexpr float SHADOW_SIZE = 0.06f;

/// The slice index an angle rounds to, kept inside [0, TEXTURE_SIZE] (NaN counts as 0).
int SliceIndex(float angle)
{
    float slice = angle / TWO_PI * float(LevelView::TEXTURE_SIZE) + 0.5f;
    if (!(slice >= 0.0f))
        slice = 0.0f;
    if (!(slice <= float(LevelView::TEXTURE_SIZE)))
        slice = float(LevelView::TEXTURE_SIZE);
    return int(slice);
}
} // namespace

LevelView::LevelView(const LevelView& other)
    : Cloneable(other), mSceneRenderer(other.mSceneRenderer), mMainCamera(other.mMainCamera),
      mLevelShapeCamera(other.mLevelShapeCamera), mLevelShapeMesh(other.mLevelShapeMesh),
      mLevelShapeOffscreenMeshFilter(other.mLevelShapeOffscreenMeshFilter),
      mLevelShapeCore(other.mLevelShapeCore)
{
}

void LevelView::References(engine::ReferenceVisitor& refs)
{
    refs(mLevelShapeCamera, mLevelShapeMesh, mLevelShapeOffscreenMeshFilter, mMainCamera, mLevelShapeCore);
}

void LevelView::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mSceneRenderer && mMainCamera && mLevelShapeCamera && mLevelShapeMesh &&
                       mLevelShapeOffscreenMeshFilter,
                   "LevelView::Init needs every editor-set reference (see the level-view rig)");
    LOOPWAY_ASSERT(mLevelShapeOffscreenMeshFilter->GetMaterial() && mLevelShapeMesh->GetMaterial(),
                   "LevelView::Init needs materials on both quads");
    LOOPWAY_ASSERT(!mOutlineTexture.IsValid(), "LevelView::Init called twice");

    mLevelColors = &scene.GetObject<LevelColors>();
    mLevelShape = &scene.GetObject<LevelShape>();
    mLevelProgress = &scene.GetObject<LevelProgress>();
    mSubscriptions += mLevelColors->OnColorsChanged.Add([this] { OnLevelColorsChanged(); });
    mSubscriptions +=
        mLevelProgress->OnProgress.Add([this](float start, float end) { OnLevelProgress(start, end); });
    mSubscriptions += mLevelProgress->OnReset.Add([this] { OnLevelReset(); });
    StartTrackingLevelShapeChanges();

    mPixels.fill(0);
    engine::TextureDesc desc;
    desc.Width = TEXTURE_AXIS_SIZE;
    desc.Height = TEXTURE_AXIS_SIZE;
    desc.Format = engine::TextureFormat::Alpha8;
    desc.Filter = engine::TextureFilter::Point;
    desc.Wrap = engine::TextureWrap::Clamp;
    mOutlineTexture = Device().CreateTexture(desc, mPixels);
    OffscreenMaterial().SetMainTexture(mOutlineTexture);

    mLevelShapeOffscreenMesh = std::make_shared<engine::Mesh>();
    mLevelShapeOffscreenMeshFilter->SetMesh(mLevelShapeOffscreenMesh);
    mLevelShapeMesh->GetTransform().SetLocalScale({2, 2});
}

void LevelView::SetOffscreenTexture(engine::RenderTargetHandle target)
{
    LOOPWAY_ASSERT(mLevelShapeCamera && mLevelShapeMesh && mSceneRenderer,
                   "LevelView::SetOffscreenTexture needs the offscreen camera and the on-screen quad");
    mLevelShapeCamera->mCamera.Target = target;
    mLevelShapeMesh->GetMaterial()->SetMainTexture(Device().GetRenderTargetTexture(target));
    SetCore(false);
    SetDrawnRadius(WHOLE_SQUARE); // what the texture holds is not known until it is drawn
}

float LevelView::DrawingRadius() const
{
    const float toInches = WorldSpaceToInches();
    const float dpi = Owner().GetWorld().Input().Dpi();
    const float pixelInches = dpi > 0 ? 1.0f / dpi : 1.0f / 160.0f;
    // The shadow fades out SHADOW_OFFSET + SHADOW_SIZE inches past the rim round its own centre; the
    // rim line and the disc's soft edge end nearer. Two pixels more for the rasteriser's rounding.
    const float reachInches =
        std::max(SHADOW_OFFSET + SHADOW_SIZE, 0.5f * LevelShader::RIM_LINE_INCHES + pixelInches) +
        2 * pixelInches;
    return mLevelShape->Radius() + std::hypot(SHADOW_CENTER[0], SHADOW_CENTER[1]) + reachInches / toInches;
}

void LevelView::SetDrawnRadius(float radius)
{
    mDrawnRadius = radius;
    // The on-screen quad covers only what can be seen of the texture (the rest is transparent) and
    // leaves out what the core shows.
    if (const std::shared_ptr<engine::Mesh>& mesh = mLevelShapeMesh->GetMesh())
        Quad::UpdateMeshWithRing(*mesh, mBandInnerRadius, radius);
}

void LevelView::SetCore(bool show)
{
    const std::shared_ptr<engine::Mesh> mesh = mLevelShapeCore ? mLevelShapeCore->GetMesh() : nullptr;
    mCoreRadius = 0;
    mBandInnerRadius = 0;
    if (!mesh)
        return;
    mesh->Clear();
    if (!show)
        return;
    // What the level shader drew with, not what the colours say now (they may change unannounced).
    const engine::Material& drawn = OffscreenMaterial();
    const engine::Color color1 = drawn.GetVector("_GradientColor1").value_or(engine::Color{});
    const engine::Color color2 = drawn.GetVector("_GradientColor2").value_or(engine::Color{});
    const float discRadius = drawn.GetFloat("_Radius").value_or(0.0f);
    const float toInches = drawn.GetFloat("_WorldToInches").value_or(0.0f);
    const float pixelInches = drawn.GetFloat("_PixelsToInches").value_or(0.0f);
    const engine::RectInt target = Device().TargetBounds(mLevelShapeCamera->mCamera.Target);
    // Only an opaque gradient hides the shadow beneath it and can be shown without the texture.
    if (!(color1.a >= 1) || !(color2.a >= 1) || !(toInches > 0) || target.Width <= 0)
        return;
    // Inside the rim line and the disc's soft edge, with two screen pixels and two texels to spare
    // for the texture's filtering, the drawing is the gradient alone.
    const float texel = 2.0f / float(target.Width);
    const float spare = std::max(2 * pixelInches / toInches, 2 * texel);
    const float radius = discRadius - 0.5f * LevelShader::RIM_LINE_INCHES / toInches - spare;
    // The band reaches as far again under the core: the two quads' transforms may differ by a
    // fraction of a pixel (each is interpolated on its own), and a seam would show the background.
    if (!(radius - spare > 0))
        return;
    mCoreRadius = radius;
    mBandInnerRadius = radius - spare;
    Quad::UpdateMeshWithCore(*mesh, radius);
    // The level shader's gradient, t = p · direction / (2 R) + 1/2, is affine in p: colours at the
    // corners, interpolated, give it exactly.
    std::array<engine::Color, Quad::DISC_SIDES + 1> colors;
    const auto vertices = mesh->Vertices();
    for (std::size_t i = 0; i < colors.size() && i < vertices.size(); ++i)
    {
        const engine::Vec2 p = vertices[i].XY() * 2;
        const float along = p.x * GRADIENT_DIRECTION[0] + p.y * GRADIENT_DIRECTION[1];
        const float t = std::clamp(along / std::max(2 * discRadius, 1e-5f) + 0.5f, 0.0f, 1.0f);
        colors[i] = {color1.r + (color2.r - color1.r) * t, color1.g + (color2.g - color1.g) * t,
                     color1.b + (color2.b - color1.b) * t, 1};
    }
    mesh->SetColors(colors);
}

void LevelView::StartTrackingLevelShapeChanges()
{
    if (mIsTrackingLevelShapeChanged || !mLevelShape)
        return;
    mShapeConnection = mLevelShape->OnShapeChanged.Add([this] { OnShapeChanged(); });
    mIsTrackingLevelShapeChanged = true;
}

void LevelView::StopTrackingLevelShapeChanges()
{
    if (!mIsTrackingLevelShapeChanged)
        return;
    mShapeConnection.Disconnect();
    mIsTrackingLevelShapeChanged = false;
}

float LevelView::WorldSpaceToInches() const
{
    const engine::InputState& screen = Owner().GetWorld().Input();
    const float halfHeight = mMainCamera->mCamera.OrthographicSize;
    const float denominator = 2.0f * halfHeight * screen.Dpi();
    // A camera of size 0 or an unknown density has no meaningful scale; one inch per unit keeps
    // the sizes finite.
    return denominator > 0 ? screen.ScreenSize().y / denominator : 1.0f;
}

engine::Material& LevelView::OffscreenMaterial() const
{
    return *mLevelShapeOffscreenMeshFilter->GetMaterial();
}

void LevelView::OnShapeChanged()
{
    LOOPWAY_ASSERT(mLevelShape && mLevelColors, "LevelView: call Init before drawing");
    const float dpi = Owner().GetWorld().Input().Dpi();
    engine::Material& material = OffscreenMaterial();
    material.SetTexture("_OutlineTex", mOutlineTexture);
    material.SetFloat("_TextureAxisSize", float(TEXTURE_AXIS_SIZE));
    material.SetFloat("_WorldToInches", WorldSpaceToInches());
    material.SetFloat("_PixelsToInches", dpi > 0 ? 1.0f / dpi : 1.0f / 160.0f);
    material.SetFloat("_Radius", mLevelShape->Radius());
    material.SetColor("_GradientColor1", mLevelColors->Color1());
    material.SetColor("_GradientColor2", mLevelColors->Color2());
    material.SetColor("_ShadowColor", mLevelColors->ShadowColor());
    material.SetVector("_GradientDirection", GRADIENT_DIRECTION[0], GRADIENT_DIRECTION[1], 0, 0);
    material.SetVector("_ShadowCenter", SHADOW_CENTER[0], SHADOW_CENTER[1], 0, 0);
    material.SetFloat("_ShadowOffset", SHADOW_OFFSET);
    material.SetFloat("_ShadowSize", SHADOW_SIZE);
    material.SetColor("_BackgroundColor", mLevelColors->BackgroundColor());
    material.SetColor("_LineColor", mLevelColors->LineColor());
    RenderFullShape();
}

void LevelView::OnLevelProgress(float startAngle, float endAngle)
{
    LOOPWAY_ASSERT(mLevelShape, "LevelView: call Init before drawing");
    UpdateOutlineTexture(startAngle, endAngle);
    RenderOutlineSegment(startAngle, endAngle);
    // A radius changed while not tracking reaches past the last full drawing.
    if (const float reach = DrawingRadius(); !(reach <= mDrawnRadius))
        SetDrawnRadius(reach);
}

void LevelView::OnLevelReset()
{
    LOOPWAY_ASSERT(mLevelShape, "LevelView: call Init before drawing");
    mPixels.fill(0);
    UploadOutline();
    RenderFullShape();
}

void LevelView::UpdateOutlineTexture(float startAngle, float endAngle)
{
    const int first = SliceIndex(startAngle);
    const int last = SliceIndex(endAngle);
    for (int i = first; i < last; ++i)
        mPixels[std::size_t(i)] = 255;
    UploadOutline();
}

void LevelView::UploadOutline()
{
    Device().UpdateTexture(mOutlineTexture, {0, 0, TEXTURE_AXIS_SIZE, TEXTURE_AXIS_SIZE}, mPixels);
}

void LevelView::RenderOutlineSegment(float startAngle, float endAngle)
{
    const float r = mLevelShape->Radius();
    BoundingBox bounds = BoundingBox::Create();
    bounds.Encapsulate({r * std::cos(startAngle), r * std::sin(startAngle)});
    bounds.Encapsulate({r * std::cos(endAngle), r * std::sin(endAngle)});
    // The arc bulges past its ends where it passes an axis.
    if (startAngle <= 0.0f || endAngle >= TWO_PI)
        bounds.Encapsulate({r, 0});
    if (startAngle <= HALF_PI && HALF_PI <= endAngle)
        bounds.Encapsulate({0, r});
    if (startAngle <= PI && PI <= endAngle)
        bounds.Encapsulate({-r, 0});
    if (startAngle <= THREE_HALVES_PI && THREE_HALVES_PI <= endAngle)
        bounds.Encapsulate({0, -r});
    const float margin = SEGMENT_MARGIN_INCHES / WorldSpaceToInches();
    bounds.min -= engine::Vec2{margin, margin};
    bounds.max += engine::Vec2{margin, margin};
    RenderBounds(bounds);
}

void LevelView::RenderFullShape()
{
    if (mLevelColors->BackgroundColor().a > 0)
    {
        RenderBounds({{-1, -1}, {1, 1}});
        SetCore(false);
        SetDrawnRadius(WHOLE_SQUARE);
        return;
    }
    // Past the shadow's reach the level shader draws only the background, and that is transparent:
    // a clear and a polygon round the disc leave the same texture for a fraction of the shaded
    // pixels (the shader is the costliest per pixel of the game). Where the core shows the gradient,
    // the texture is never seen: the shader shades only the band round it.
    const float radius = DrawingRadius();
    SetCore(true);
    Quad::UpdateMeshWithRing(*mLevelShapeOffscreenMesh, mBandInnerRadius, radius);
    mLastBounds = {{-1, -1}, {1, 1}};
    engine::Camera& camera = mLevelShapeCamera->mCamera;
    const engine::CameraClearMode clearMode = camera.ClearMode;
    const engine::Color background = camera.BackgroundColor;
    camera.ClearMode = engine::CameraClearMode::SolidColor;
    camera.BackgroundColor = engine::Color::Clear();
    mSceneRenderer->RenderCamera(Owner().GetWorld(), *mLevelShapeCamera);
    camera.ClearMode = clearMode;
    camera.BackgroundColor = background;
    SetDrawnRadius(radius);
}

void LevelView::RenderBounds(const BoundingBox& bounds)
{
    Quad::UpdateMeshWithBounds(*mLevelShapeOffscreenMesh, bounds);
    mLastBounds = bounds;
    // At once, not deferred: several arcs in one tick must each reach the texture.
    mSceneRenderer->RenderCamera(Owner().GetWorld(), *mLevelShapeCamera);
}

void LevelView::OnDestroy()
{
    mSubscriptions.Clear();
    StopTrackingLevelShapeChanges();
    if (mSceneRenderer && Device().IsLive(mOutlineTexture))
        Device().DestroyTexture(mOutlineTexture);
    mOutlineTexture = {};
}
} // namespace loopway

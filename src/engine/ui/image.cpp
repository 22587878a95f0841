#include "engine/ui/image.h"

#include "engine/render/renderer_2d.h"

#include <algorithm>

namespace loopway::engine
{
namespace
{
// Scratch outlines: drawing runs on one thread, and these keep Draw free of allocation.
FillPolygon smOutline, smFilled;
std::array<Vec2, FillPolygon::CAPACITY> smUvs;

Rect FitAspect(const Rect& rect, float aspect)
{
    const Vec2 size = rect.Size();
    if (!(aspect > 0) || !(size.y > 0))
        return rect;
    Vec2 fitted = size;
    if (size.x / size.y > aspect)
        fitted.x = size.y * aspect;
    else
        fitted.y = size.x / aspect;
    const Vec2 c = rect.Center();
    return {c - fitted * 0.5f, c + fitted * 0.5f};
}
} // namespace

void Image::SetTexture(TextureHandle texture, Vec2 uvMin, Vec2 uvMax, BlendMode blend)
{
    mTexture = texture;
    mUvMin = uvMin;
    mUvMax = uvMax;
    mBlend = blend;
}

void Image::SetFillAmount(float amount)
{
    mFillAmount = std::clamp(amount, 0.0f, 1.0f);
}

engine::Rect Image::ContentRect() const
{
    const engine::Rect rect = GetRectTransform().GetRect();
    if (!mPreserveAspect)
        return rect;
    if (mTexture.IsValid())
        return FitAspect(rect, mTextureAspect);
    if (mSprite)
    {
        const Vec2 s = mSprite->BoundsMax() - mSprite->BoundsMin();
        return s.y > 0 ? FitAspect(rect, s.x / s.y) : rect;
    }
    return rect;
}

void Image::BuildGeometry(FillPolygon& out) const
{
    const engine::Rect rect = ContentRect();
    FillPolygon& outline = smOutline;
    if (mTexture.IsValid() || mShape == ImageShape::Rectangle)
        RectOutline(rect, outline);
    else if (mShape == ImageShape::RoundedRectangle)
        RoundedRectOutline(rect, mCornerRadius, outline);
    else
        EllipseOutline(rect, outline);
    ApplyFill(outline, rect, mFillMethod, mFillOrigin, mFillClockwise, mFillAmount, out);
}

bool Image::DimmingLayer(Color& color, Vec2& min, Vec2& max) const
{
    if (!mDimsBeneath || mTexture.IsValid() || mSprite || mShape != ImageShape::Rectangle || mFillAmount < 1)
        return false;
    const engine::Rect rect = ContentRect();
    color = DrawColor();
    min = rect.Min;
    max = rect.Max;
    return true;
}

void Image::Draw(Renderer2D& renderer, const Affine2D& world)
{
    const Color color = DrawColor();
    if (color.a <= 0 || mFillAmount <= 0)
        return;
    const engine::Rect rect = ContentRect();
    const Vec2 size = rect.Size();
    if (!(size.x > 0) || !(size.y > 0))
        return;

    if (mTexture.IsValid())
    {
        if (mFillAmount >= 1)
        {
            renderer.DrawTexture(mTexture, rect.Min, rect.Max, color, mUvMin, mUvMax, mBlend);
            return;
        }
        BuildGeometry(smFilled);
        for (std::size_t i = 0; i < smFilled.Count; ++i)
        {
            const Vec2 t = (smFilled.Points[i] - rect.Min) * Vec2{1 / size.x, 1 / size.y};
            smUvs[i] = mUvMin + (mUvMax - mUvMin) * t;
        }
        renderer.DrawTexturedPolygon(mTexture, std::span(smFilled.Points.data(), smFilled.Count),
                                     std::span(smUvs.data(), smFilled.Count), color, mBlend);
        return;
    }

    if (mSprite)
    {
        // Map the sprite's bounds onto the content rect.
        const Vec2 bmin = mSprite->BoundsMin(), bsize = mSprite->BoundsMax() - mSprite->BoundsMin();
        if (!(bsize.x > 0) || !(bsize.y > 0))
            return;
        const Vec2 scale{size.x / bsize.x, size.y / bsize.y};
        const Affine2D local{
            scale.x, 0, 0, scale.y, rect.Min.x - bmin.x * scale.x, rect.Min.y - bmin.y * scale.y};
        renderer.SetTransform(world * local);
        mSprite->Draw(renderer, color);
        renderer.SetTransform(world);
        return;
    }

    if (mFillAmount >= 1)
    {
        switch (mShape)
        {
        case ImageShape::Rectangle:
            break;
        case ImageShape::RoundedRectangle:
            renderer.FillRoundedRect(rect.Min, rect.Max,
                                     std::min(mCornerRadius, std::min(size.x, size.y) * 0.5f), color);
            return;
        case ImageShape::Ellipse:
            if (std::fabs(size.x - size.y) < 1e-3f * size.x)
            {
                renderer.FillCircle(rect.Center(), size.x * 0.5f, color);
                return;
            }
            break;
        }
    }
    BuildGeometry(smFilled);
    if (smFilled.Count >= 3)
        renderer.FillPolygon(std::span(smFilled.Points.data(), smFilled.Count), color);
}
} // namespace loopway::engine

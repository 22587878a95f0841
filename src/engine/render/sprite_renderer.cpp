#include "engine/render/sprite_renderer.h"

#include "engine/render/renderer_2d.h"

namespace loopway::engine
{
void SpriteRenderer::Draw(Renderer2D& renderer, const Affine2D&)
{
    if (mTexture.IsValid())
        renderer.DrawTexture(mTexture, mTextureMin, mTextureMax, GetColor(), {0, 0}, {1, 1}, mTextureBlend);
    if (mSprite)
        mSprite->Draw(renderer, GetColor());
}

Vec2 SpriteRenderer::BoundsMin() const
{
    if (!mSprite && !mTexture.IsValid())
        return {};
    Vec2 m = mSprite ? mSprite->BoundsMin() : mTextureMin;
    return mTexture.IsValid() ? Min(m, mTextureMin) : m;
}

Vec2 SpriteRenderer::BoundsMax() const
{
    if (!mSprite && !mTexture.IsValid())
        return {};
    Vec2 m = mSprite ? mSprite->BoundsMax() : mTextureMax;
    return mTexture.IsValid() ? Max(m, mTextureMax) : m;
}
} // namespace loopway::engine

#pragma once
// SpriteRenderer: draws a vector sprite (or a texture on a rectangle) with a colour.

#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/vector_sprite.h"

namespace loopway::engine
{
class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer>
{
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(VectorSpritePtr sprite) : mSprite(std::move(sprite)) {}

    const VectorSpritePtr& Sprite() const { return mSprite; }
    void SetSprite(VectorSpritePtr sprite) { mSprite = std::move(sprite); }
    /// A texture drawn over [min, max] instead of (or under) the vector shapes.
    void SetTexture(TextureHandle texture, Vec2 min, Vec2 max, BlendMode blend = BlendMode::Alpha)
    {
        mTexture = texture;
        mTextureMin = min;
        mTextureMax = max;
        mTextureBlend = blend;
    }
    TextureHandle Texture() const { return mTexture; }

    void Draw(Renderer2D& renderer, const Affine2D& world) override;
    bool CanBeDimmed(const Renderer2D&) const override { return mTextureBlend != BlendMode::Additive; }
    Vec2 BoundsMin() const override;
    Vec2 BoundsMax() const override;

  private:
    VectorSpritePtr mSprite;
    TextureHandle mTexture;
    Vec2 mTextureMin{-0.5f, -0.5f}, mTextureMax{0.5f, 0.5f};
    BlendMode mTextureBlend = BlendMode::Alpha;
};
} // namespace loopway::engine

#pragma once
// Image: a UI graphic that fills its rect with a colour shape, a vector sprite or a texture.
//
// What is drawn, in order of precedence: a texture if one is set, else a vector sprite if one is
// set (mapped from its bounds onto the rect, uniformly when preserving aspect), else the shape
// (rectangle, rounded rectangle, ellipse) in the image's colour. A fill amount below 1 cuts the
// shape or texture down (horizontal, vertical or radial); vector sprites are drawn whole, since
// their shapes cannot be cut without a clipping stage.

#include "engine/render/render_types.h"
#include "engine/render/vector_sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"

namespace loopway::engine
{
enum class ImageShape : std::uint8_t
{
    Rectangle,
    RoundedRectangle,
    Ellipse,
};

class Image : public Cloneable<Image, Graphic>
{
  public:
    Image() = default;

    ImageShape Shape() const { return mShape; }
    void SetShape(ImageShape shape) { mShape = shape; }
    float CornerRadius() const { return mCornerRadius; }
    /// Canvas units; used by RoundedRectangle.
    void SetCornerRadius(float radius) { mCornerRadius = radius; }

    const VectorSpritePtr& Sprite() const { return mSprite; }
    void SetSprite(VectorSpritePtr sprite) { mSprite = std::move(sprite); }
    TextureHandle Texture() const { return mTexture; }
    /// A texture with its uv range; an invalid handle goes back to the sprite or shape.
    void SetTexture(TextureHandle texture, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1},
                    BlendMode blend = BlendMode::Alpha);
    /// Sprites and textures keep their aspect inside the rect (centred) instead of stretching.
    bool PreserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool preserve) { mPreserveAspect = preserve; }
    /// Aspect (width / height) of the texture, for PreserveAspect (sprites use their bounds).
    void SetTextureAspect(float aspect) { mTextureAspect = aspect; }

    /// 0..1; 1 draws the whole image.
    float FillAmount() const { return mFillAmount; }
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod method) { mFillMethod = method; }
    FillOrigin GetFillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(FillOrigin origin) { mFillOrigin = origin; }
    /// Radial fills sweep clockwise by default.
    bool FillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool clockwise) { mFillClockwise = clockwise; }

    /// The rect the content covers (the whole rect, or the aspect-kept part of it).
    engine::Rect ContentRect() const;
    /// The polygon Draw fills for the shape or texture, in local space.
    void BuildGeometry(FillPolygon& out) const;

    /// Marks a plain rectangle whose only work is to dim what lies beneath it (see DimmingLayer).
    void SetDimsBeneath(bool dims) { mDimsBeneath = dims; }
    bool DimmingLayer(Color& color, Vec2& min, Vec2& max) const override;
    bool CanBeDimmed(const Renderer2D&) const override { return mBlend != BlendMode::Additive; }

    void Draw(Renderer2D& renderer, const Affine2D& world) override;

  private:
    ImageShape mShape = ImageShape::Rectangle;
    float mCornerRadius = 16;
    VectorSpritePtr mSprite;
    TextureHandle mTexture;
    Vec2 mUvMin{0, 0}, mUvMax{1, 1};
    BlendMode mBlend = BlendMode::Alpha;
    float mTextureAspect = 0;
    bool mPreserveAspect = false;
    float mFillAmount = 1;
    FillMethod mFillMethod = FillMethod::Radial360;
    FillOrigin mFillOrigin = FillOrigin::Top;
    bool mFillClockwise = true;
    bool mDimsBeneath = false;
};
} // namespace loopway::engine

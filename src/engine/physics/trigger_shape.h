#pragma once
// Trigger shapes: circles, boxes and convex polygons attached to scene objects, tested for overlap in
// world space by the World's PhysicsWorld (engine/physics/physics_world.h). They only report overlaps;
// nothing is pushed apart.
//
// World space is the owner's full local-to-world matrix: translation, rotation and scale, including
// non-uniform and negative scale (a negative scale mirrors the shape). A circle stays a circle: under
// a non-uniform scale its radius is scaled by the larger axis (the largest stretch of the matrix), so
// it covers the stretched outline; along the shorter axis it reaches a little further than the art.
//
// A shape takes part while it is enabled on an object active in the hierarchy. Disabling it (the
// shape itself or its object) or destroying the object ends its overlaps at once, with an exit on
// both sides; enabling it again lets them begin at the next physics step.
//
// Layers: a pair is tested only when each shape's category bits meet the other's mask bits.

#include "engine/core/math.h"
#include "engine/physics/overlap.h"
#include "engine/scene/behaviour.h"

#include <cstdint>
#include <span>

namespace loopway::engine
{
class PhysicsWorld;
class TriggerShape;

/// Receives overlap begin and end for every trigger shape on its own object. Implemented by
/// components (usually behaviours); every handler on the object hears every shape of the object.
class TriggerHandler
{
  public:
    /// A shape of this object began to overlap `other` (a shape on another object).
    virtual void OnTriggerEnter(TriggerShape& other) = 0;
    /// A shape of this object stopped overlapping `other`, or one of the two was disabled or destroyed.
    /// Every enter is followed by exactly one exit.
    virtual void OnTriggerExit(TriggerShape& other) = 0;

  protected:
    ~TriggerHandler() = default;
};

/// Base of the trigger shapes; a behaviour so that enable, disable and destruction end its overlaps.
class TriggerShape : public Behaviour
{
  public:
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    /// The layer bits this shape belongs to (default 1).
    std::uint32_t CategoryBits() const { return mCategoryBits; }
    void SetCategoryBits(std::uint32_t bits) { mCategoryBits = bits; }
    /// The layer bits this shape is tested against (default all).
    std::uint32_t MaskBits() const { return mMaskBits; }
    void SetMaskBits(std::uint32_t bits) { mMaskBits = bits; }
    /// True when both shapes accept each other's layers.
    bool AcceptsLayersOf(const TriggerShape& other) const
    {
        return (mCategoryBits & other.mMaskBits) != 0 && (other.mCategoryBits & mMaskBits) != 0;
    }

    /// The shape as it lies in world space now (from the owner's current transform).
    virtual void ComputeWorldShape(WorldShape& out) const = 0;
    /// True while a PhysicsWorld tests this shape.
    bool IsRegistered() const { return mPhysics != nullptr; }

    void OnEnable() final;
    void OnDisable() final;

  protected:
    TriggerShape() = default;
    /// A clone keeps the geometry and layers; it is registered when it becomes active.
    TriggerShape(const TriggerShape& other)
        : Behaviour(other), mCategoryBits(other.mCategoryBits), mMaskBits(other.mMaskBits)
    {
    }
    ~TriggerShape() override;

  private:
    friend class PhysicsWorld;
    std::uint32_t mCategoryBits = 1;
    std::uint32_t mMaskBits = ALL_LAYERS;
    PhysicsWorld* mPhysics = nullptr; // set while registered
    int mProxyId = -1;                // the PhysicsWorld's slot; -1 while not registered
};

/// A disc: centre offset and radius in the owner's local space.
class CircleShape : public Cloneable<CircleShape, TriggerShape>
{
  public:
    explicit CircleShape(float radius = 0.5f, Vec2 offset = {});

    float Radius() const { return mRadius; }
    /// The radius must not be negative.
    void SetRadius(float radius);
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 offset) { mOffset = offset; }

    void ComputeWorldShape(WorldShape& out) const override;

  private:
    float mRadius;
    Vec2 mOffset;
};

/// A rectangle: centre offset and full size in the owner's local space (it turns and stretches with it).
class BoxShape : public Cloneable<BoxShape, TriggerShape>
{
  public:
    explicit BoxShape(Vec2 size = {1, 1}, Vec2 offset = {});

    Vec2 Size() const { return mSize; }
    /// Both sides must not be negative.
    void SetSize(Vec2 size);
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 offset) { mOffset = offset; }

    void ComputeWorldShape(WorldShape& out) const override;

  private:
    Vec2 mSize;
    Vec2 mOffset;
};

/// A convex polygon of 3 to MAX_POLYGON_POINTS corners in the owner's local space, either winding.
class PolygonShape : public Cloneable<PolygonShape, TriggerShape>
{
  public:
    /// A unit triangle until SetPoints is called.
    PolygonShape();
    explicit PolygonShape(std::span<const Vec2> points);

    /// The corners must form a convex polygon with some area; anything else is a programming error.
    void SetPoints(std::span<const Vec2> points);
    std::span<const Vec2> Points() const { return {mPoints.data(), std::size_t(mCount)}; }

    void ComputeWorldShape(WorldShape& out) const override;

  private:
    std::array<Vec2, MAX_POLYGON_POINTS> mPoints{};
    int mCount = 0;
};

/// The largest factor by which the matrix stretches any direction (its largest singular value).
float MaxStretch(const Affine2D& m);
/// True when the two shapes overlap now, whatever their layers (an exact test in world space).
bool ShapesOverlap(const TriggerShape& a, const TriggerShape& b);
} // namespace loopway::engine

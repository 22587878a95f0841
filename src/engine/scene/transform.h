#pragma once
// Transform: where a SceneObject is, relative to its parent, and the hierarchy itself.
//
// Local values: position (x, y in the plane, z for draw order), rotation in degrees counter-clockwise
// about the axis perpendicular to the plane, scale (x, y). The local-to-world matrix is
// parent * TRS(local) (scale, then rotate, then translate), cached and recomputed only after a change
// to this transform or an ancestor.
// World rotation is the sum of the local rotations up the chain and world z the sum of local z's:
// exact for uniform or axis-aligned scales, which is what the game uses.

#include "engine/core/math.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace loopway::engine
{
class SceneObject;

class Transform
{
  public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The object this transform places.
    SceneObject& Owner() const { return *mOwner; }

    Vec3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vec3 position);
    float LocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec2 scale);

    /// Local to world (cached).
    const Affine2D& LocalToWorld() const;
    /// World to local.
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    float WorldRotation() const;
    void SetWorldRotation(float degrees);
    /// Product of the scales up the chain (ignores rotation between levels).
    Vec2 LossyScale() const;
    /// A point from local to world space.
    Vec2 TransformPoint(Vec2 p) const { return LocalToWorld().Apply(p); }
    /// A point from world to local space.
    Vec2 InverseTransformPoint(Vec2 p) const { return WorldToLocal().Apply(p); }

    /// Parent transform, or null for a root.
    Transform* Parent() const { return mParent; }
    std::size_t ChildCount() const { return mChildren.size(); }
    /// Child by index in sibling order.
    Transform& Child(std::size_t index) const;
    /// Reparents the owner (see SceneObject::SetParent).
    void SetParent(Transform* parent, bool keepWorld = true);
    /// Position among the siblings (0 first; roots: among the World's roots).
    std::size_t SiblingIndex() const;
    /// Moves among the siblings; an index past the end moves it last.
    void SetSiblingIndex(std::size_t index);
    /// A descendant by name ("child") or path ("child/grandchild"), inactive ones too; null when missing.
    Transform* Find(std::string_view path) const;
    /// True when this is other or a descendant of it.
    bool IsChildOf(const Transform& other) const;

  private:
    friend class SceneObject;
    friend class World;
    explicit Transform(SceneObject& owner) : mOwner(&owner) {}
    void MarkDirty();

    SceneObject* mOwner;
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren; // sibling order
    Vec3 mLocalPosition{};
    float mLocalRotation = 0;
    Vec2 mLocalScale{1, 1};
    mutable Affine2D mWorld{};
    mutable float mWorldRotation = 0;
    mutable float mWorldZ = 0;
    mutable Vec2 mLossyScale{1, 1};
    mutable bool mDirty = true; // a dirty transform's descendants are all dirty too
};
} // namespace loopway::engine

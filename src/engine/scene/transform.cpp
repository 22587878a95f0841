/*
 * Stores local position, rotation and scale and derives the world values from them on demand.
 * Local setters write a value and mark the subtree dirty; the next world read climbs to the
 * nearest clean ancestor and recomputes on the way back down. World setters convert their argument
 * into the parent's space and go through the local ones. Reparenting is handed to the World
 * through the owner, and sibling order lives in the list the World returns.
 */
#include "engine/scene/transform.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace loopway::engine
{
void Transform::MarkDirty()
{
    if (mDirty)
        return; // descendants of a dirty transform are dirty already
    mDirty = true;
    for (Transform* child : mChildren)
        child->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 position)
{
    mLocalPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees)
{
    mLocalRotation = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vec2 scale)
{
    mLocalScale = scale;
    MarkDirty();
}

const Affine2D& Transform::LocalToWorld() const
{
    if (!mDirty)
        return mWorld;
    Affine2D local = Affine2D::FromTRS(mLocalPosition.XY(), mLocalRotation, mLocalScale);
    if (mParent)
    {
        // The parent's LocalToWorld must run first: it also refreshes the parent's cached
        // rotation, z and lossy scale, which the next lines read directly.
        mWorld = mParent->LocalToWorld() * local;
        mWorldRotation = mParent->mWorldRotation + mLocalRotation;
        mWorldZ = mParent->mWorldZ + mLocalPosition.z;
        mLossyScale = mParent->mLossyScale * mLocalScale;
    }
    else
    {
        mWorld = local;
        mWorldRotation = mLocalRotation;
        mWorldZ = mLocalPosition.z;
        mLossyScale = mLocalScale;
    }
    mDirty = false;
    return mWorld;
}

Vec3 Transform::WorldPosition() const
{
    const Affine2D& m = LocalToWorld();
    return {m.tx, m.ty, mWorldZ};
}

void Transform::SetWorldPosition(Vec3 position)
{
    if (!mParent)
    {
        SetLocalPosition(position);
        return;
    }
    Vec2 local = mParent->WorldToLocal().Apply(position.XY());
    // z bypasses the matrix: a wanted 5 under a parent at world z 2 gives local 3.
    SetLocalPosition({local, position.z - mParent->WorldPosition().z});
}

float Transform::WorldRotation() const
{
    LocalToWorld();
    return mWorldRotation;
}

void Transform::SetWorldRotation(float degrees)
{
    // Rotations add up the chain, so under a parent at 30 degrees a wanted 90 is stored as local
    // 60.
    SetLocalRotation(mParent ? degrees - mParent->WorldRotation() : degrees);
}

Vec2 Transform::LossyScale() const
{
    LocalToWorld();
    return mLossyScale;
}

Transform& Transform::Child(std::size_t index) const
{
    LOOPWAY_ASSERT(index < mChildren.size(), "Child index out of range; check ChildCount() first");
    return *mChildren[index];
}

void Transform::SetParent(Transform* parent, bool keepWorld)
{
    mOwner->SetParent(parent ? &parent->Owner() : nullptr, keepWorld);
}

std::size_t Transform::SiblingIndex() const
{
    const std::vector<Transform*>& siblings = mOwner->GetWorld().SiblingsOf(*this);
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index)
{
    std::vector<Transform*>& siblings = mOwner->GetWorld().SiblingsOf(*this);
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        return; // destroyed: no longer among siblings
    siblings.erase(it);
    // Clamped after the erase, so with three siblings an index of 5 becomes 2, the end of the
    // remaining two.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* at = this;
    for (;;)
    {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (name.empty())
            return nullptr; // "", "/a", "a//b" and "a/" name nothing
        const Transform* next = nullptr;
        // The first match wins, with no backtracking: if two children are named "a" and only the
        // second has a "b", the path "a/b" yields null.
        for (Transform* child : at->mChildren)
        {
            if (child->Owner().Name() == name)
            {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        if (slash == std::string_view::npos)
            return const_cast<Transform*>(at);
        path = path.substr(slash + 1);
    }
}

bool Transform::IsChildOf(const Transform& other) const
{
    // Starts at this transform itself, so it counts as its own child; World::Reparent relies on
    // that to reject an object as its own parent.
    for (const Transform* t = this; t; t = t->mParent)
        if (t == &other)
            return true;
    return false;
}
} // namespace loopway::engine

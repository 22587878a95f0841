/*
 * Keeps clones of template objects in buckets, one for each pair of template and parent, and hands
 * them out again instead of cloning. Take pops an idle copy, resets it from its template and fills
 * a ticket with the pool and bucket index; Release uses that ticket to find the bucket and push
 * the copy back. Buckets are only ever appended, so an index in an outstanding ticket keeps its
 * meaning. Each bucket's made count covers idle and taken copies, and drops when a copy is found
 * destroyed.
 */
#include "simulation/object_pool.h"

#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail_renderer.h"
#include "engine/core/assert.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <limits>

namespace loopway
{
namespace
{
// A used copy back to its template's looks: renderers (blinking signs switch them off, the end of a
// won level fades their tint), animation, dust and streak (a runner used again must not carry its
// last run's pose or particles) and the transforms of its descendants. Both trees have the same shape:
// the copy is a clone and nothing adds or removes parts of a pooled object.
void RestoreFromTemplate(engine::SceneObject& copy, const engine::SceneObject& templ)
{
    // Parts are paired by index, so the smaller count bounds the walk. The root's own transform
    // and active flag are left to Take; the recursion below sets them for descendants only.
    const std::size_t components = std::min(copy.ComponentCount(), templ.ComponentCount());
    for (std::size_t c = 0; c < components; ++c)
    {
        if (auto* animator = dynamic_cast<engine::Animator*>(&copy.ComponentAt(c)))
            animator->Rewind();
        if (auto* dust = dynamic_cast<engine::ParticleEmitter*>(&copy.ComponentAt(c)))
        {
            dust->Clear();
            if (const auto* original = dynamic_cast<const engine::ParticleEmitter*>(&templ.ComponentAt(c)))
                dust->SetEmissionEnabled(original->IsEmissionEnabled());
        }
        if (auto* streak = dynamic_cast<engine::TrailRenderer*>(&copy.ComponentAt(c)))
            streak->Clear();
        auto* renderer = dynamic_cast<engine::Renderer*>(&copy.ComponentAt(c));
        if (!renderer)
            continue;
        if (const auto* original = dynamic_cast<const engine::Renderer*>(&templ.ComponentAt(c)))
        {
            renderer->SetEnabled(original->IsEnabled());
            renderer->SetColor(original->GetColor());
        }
        renderer->RestartInterpolation();
    }
    const std::size_t children = std::min(copy.ChildCount(), templ.ChildCount());
    for (std::size_t k = 0; k < children; ++k)
    {
        engine::SceneObject& child = copy.Child(k);
        const engine::SceneObject& original = templ.Child(k);
        engine::Transform& t = child.GetTransform();
        t.SetLocalPosition(original.GetTransform().LocalPosition());
        t.SetLocalRotation(original.GetTransform().LocalRotation());
        t.SetLocalScale(original.GetTransform().LocalScale());
        child.SetActive(original.ActiveSelf());
        RestoreFromTemplate(child, original);
    }
}
} // namespace

// Matches by address, not by content: the same template under another parent is a different
// bucket. Gives -1 when there is none yet.
int ObjectPool::FindBucket(const engine::SceneObject& templ, engine::SceneObject* parent) const
{
    for (std::size_t i = 0; i < mBuckets.size(); ++i)
        if (mBuckets[i].templ == &templ && mBuckets[i].parent == parent)
            return int(i);
    return -1;
}

// Returns an index because push_back may move the buckets, which would leave an earlier reference
// dangling.
int ObjectPool::BucketFor(const engine::SceneObject& templ, engine::SceneObject* parent)
{
    const int found = FindBucket(templ, parent);
    if (found >= 0)
        return found;
    mBuckets.push_back(Bucket{&templ, parent, {}, 0});
    return int(mBuckets.size() - 1);
}

engine::SceneObject& ObjectPool::Make(Bucket& bucket)
{
    engine::SceneObject& object = mWorld.Instantiate(*bucket.templ, bucket.parent);
    ++bucket.made;
    // Room for every made copy is set aside here, at clone time, so the push_back in Release finds
    // space even when all of them come back.
    bucket.idle.reserve(std::size_t(bucket.made));
    return object;
}

void ObjectPool::Reserve(const engine::SceneObject& templ, engine::SceneObject* parent, int count)
{
    Bucket& bucket = mBuckets[std::size_t(BucketFor(templ, parent))];
    // Taken copies count too: with 3 made and a count of 5, two are added, and with 5 or more made
    // nothing happens.
    while (bucket.made < count)
    {
        engine::SceneObject& object = Make(bucket);
        object.SetActive(false);
        bucket.idle.push_back(object.Ref());
    }
}

engine::SceneObject& ObjectPool::Take(const engine::SceneObject& templ, engine::SceneObject* parent,
                                      Ticket& ticket)
{
    const int index = BucketFor(templ, parent);
    Bucket& bucket = mBuckets[std::size_t(index)];
    ticket = Ticket{this, index};
    // Newest first, skipping refs whose object has died. With idle holding a live copy and then
    // two dead ones, made falls from 3 to 1 and the live copy is returned.
    while (!bucket.idle.empty())
    {
        engine::SceneObject* object = bucket.idle.back().Get();
        bucket.idle.pop_back();
        if (!object)
        {
            --bucket.made; // destroyed with its parent
            continue;
        }
        engine::Transform& t = object->GetTransform();
        t.SetSiblingIndex(std::numeric_limits<std::size_t>::max()); // last, where a clone would go
        t.SetLocalPosition(templ.GetTransform().LocalPosition());
        t.SetLocalRotation(templ.GetTransform().LocalRotation());
        t.SetLocalScale(templ.GetTransform().LocalScale());
        // Restored while still inactive, so the copy is switched on already looking like its
        // template.
        RestoreFromTemplate(*object, templ);
        object->SetActive(templ.ActiveSelf());
        return *object;
    }
    return Make(bucket);
}

void ObjectPool::Release(engine::SceneObject& object, const Ticket& ticket)
{
    LOOPWAY_ASSERT(ticket.pool == this && ticket.bucket >= 0 && ticket.bucket < int(mBuckets.size()),
                   "ObjectPool::Release: the object was not taken from this pool");
    Bucket& bucket = mBuckets[std::size_t(ticket.bucket)];
    object.SetActive(false);
    // A handler of the deactivation may have destroyed it; then it is simply gone.
    if (object.IsDestroyed())
    {
        --bucket.made;
        return;
    }
    // Must come before the Ref() stored below: renewing ends the refs handed out earlier, and the
    // idle list needs one that stays alive.
    mWorld.RenewIdentity(object);
    LOOPWAY_ASSERT(bucket.idle.size() < bucket.idle.capacity() ||
                       bucket.idle.size() < std::size_t(bucket.made),
                   "ObjectPool::Release: more copies returned than were made");
    bucket.idle.push_back(object.Ref());
}

// Sums over all parents. Dead refs stay in the idle lists until Take pops them, hence the check on
// each.
int ObjectPool::IdleCount(const engine::SceneObject& templ) const
{
    int count = 0;
    for (const Bucket& bucket : mBuckets)
        if (bucket.templ == &templ)
            for (const engine::ObjectRef& ref : bucket.idle)
                count += ref.IsAlive() ? 1 : 0;
    return count;
}

int ObjectPool::MadeCount(const engine::SceneObject& templ) const
{
    int count = 0;
    for (const Bucket& bucket : mBuckets)
        if (bucket.templ == &templ)
            count += bucket.made;
    return count;
}
} // namespace loopway

#include "engine/physics/physics_world.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <array>
#include <limits>

namespace loopway::engine
{
namespace
{
// One PhysicsWorld per World; shapes find theirs here when they become active. A handful of Worlds
// exist at once (the game and the tutorial's miniature scenes), so a small table does.
constexpr int MAX_PHYSICS_WORLDS = 8;
struct RegistryEntry
{
    const World* world = nullptr;
    PhysicsWorld* physics = nullptr;
};
std::array<RegistryEntry, MAX_PHYSICS_WORLDS> gRegistry{};
} // namespace

// [SECTION] Set-up

PhysicsWorld::PhysicsWorld(World& world, int maxShapes, int maxPairs) : mWorld(&world), mMaxPairs(maxPairs)
{
    LOOPWAY_ASSERT(maxShapes > 0 && maxShapes <= std::numeric_limits<std::uint16_t>::max(),
                   "PhysicsWorld: maxShapes must be between 1 and 65535");
    LOOPWAY_ASSERT(maxPairs > 0, "PhysicsWorld: maxPairs must be positive");
    LOOPWAY_ASSERT(Find(world) == nullptr, "PhysicsWorld: this World already has a PhysicsWorld");
    auto slot =
        std::find_if(gRegistry.begin(), gRegistry.end(), [](const RegistryEntry& e) { return !e.world; });
    LOOPWAY_ASSERT(slot != gRegistry.end(), "PhysicsWorld: too many Worlds with physics at once");
    *slot = {&world, this};

    mProxies.resize(std::size_t(maxShapes));
    mFreeIds.reserve(std::size_t(maxShapes));
    for (int id = maxShapes - 1; id >= 0; --id)
        mFreeIds.push_back(id); // so slot 0 is handed out first
    mDeferredFree.reserve(std::size_t(maxShapes));
    mSorted.reserve(std::size_t(maxShapes));
    mPairs.reserve(std::size_t(maxPairs));
    mNewPairs.reserve(std::size_t(maxPairs));
    mEvents.reserve(std::size_t(maxPairs) * 2);

    world.SetStage(StageSlot::Physics, this);
    for (CircleShape& shape : world.Components<CircleShape>())
        if (shape.IsActiveAndEnabled())
            Register(shape);
    for (BoxShape& shape : world.Components<BoxShape>())
        if (shape.IsActiveAndEnabled())
            Register(shape);
    for (PolygonShape& shape : world.Components<PolygonShape>())
        if (shape.IsActiveAndEnabled())
            Register(shape);
}

PhysicsWorld::~PhysicsWorld()
{
    LOOPWAY_ASSERT(!mStepping, "a PhysicsWorld was destroyed from inside its own step");
    for (int id : mSorted)
    {
        mProxies[std::size_t(id)].shape->mPhysics = nullptr;
        mProxies[std::size_t(id)].shape->mProxyId = -1;
    }
    mWorld->SetStage(StageSlot::Physics, nullptr);
    for (RegistryEntry& entry : gRegistry)
        if (entry.physics == this)
            entry = {};
}

PhysicsWorld* PhysicsWorld::Find(const World& world)
{
    for (const RegistryEntry& entry : gRegistry)
        if (entry.world == &world)
            return entry.physics;
    return nullptr;
}

// [SECTION] Registration

void PhysicsWorld::Register(TriggerShape& shape)
{
    if (shape.mPhysics)
        return;
    LOOPWAY_ASSERT(&shape.GetWorld() == mWorld, "PhysicsWorld::Register: the shape lives in another World");
    if (mFreeIds.empty())
    {
        if (!mShapeOverflowLogged)
            Log::Error("PhysicsWorld",
                       Format("more than {0} trigger shapes; '{1}' and later ones are not tested",
                              int(mProxies.size()), shape.Owner().Name()));
        mShapeOverflowLogged = true;
        return;
    }
    const int id = mFreeIds.back();
    mFreeIds.pop_back();
    Proxy& proxy = mProxies[std::size_t(id)];
    proxy = Proxy{};
    proxy.shape = &shape;
    proxy.owner = &shape.Owner();
    proxy.alive = true;
    shape.mPhysics = this;
    shape.mProxyId = id;
    mSorted.push_back(id); // the next step sorts it into place
}

void PhysicsWorld::Unregister(TriggerShape& shape)
{
    const int id = shape.mProxyId;
    LOOPWAY_ASSERT(shape.mPhysics == this && id >= 0,
                   "PhysicsWorld::Unregister: the shape is not registered here");
    mProxies[std::size_t(id)].alive = false;
    shape.mPhysics = nullptr;
    shape.mProxyId = -1;
    RemoveFromSorted(id);
    // One pair at a time, taken out before its exits: a handler may end more pairs meanwhile. The slot
    // stays reserved until the last exit, so a shape created by a handler cannot take it over.
    for (;;)
    {
        const auto found = std::find_if(mPairs.begin(), mPairs.end(),
                                        [id](const Pair& p) { return p.a == id || p.b == id; });
        if (found == mPairs.end())
            break;
        const Pair pair = *found;
        mPairs.erase(found);
        DeliverEnd(*mProxies[pair.a].shape, *mProxies[pair.b].shape, pair.notified);
    }
    ReleaseSlot(id);
}

void PhysicsWorld::Detach(TriggerShape& shape)
{
    const int id = shape.mProxyId;
    mProxies[std::size_t(id)].alive = false;
    mProxies[std::size_t(id)].shape = nullptr;
    shape.mPhysics = nullptr;
    shape.mProxyId = -1;
    RemoveFromSorted(id);
    std::erase_if(mPairs, [id](const Pair& p) { return p.a == id || p.b == id; });
    ReleaseSlot(id);
}

void PhysicsWorld::RemoveFromSorted(int id)
{
    const auto it = std::find(mSorted.begin(), mSorted.end(), id);
    if (it != mSorted.end())
        mSorted.erase(it);
}

void PhysicsWorld::ReleaseSlot(int id)
{
    (mStepping ? mDeferredFree : mFreeIds).push_back(id);
}

int PhysicsWorld::FindPair(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    const Pair key{std::uint16_t(a), std::uint16_t(b), 0};
    const auto it = std::lower_bound(mPairs.begin(), mPairs.end(), key, KeyLess);
    return it != mPairs.end() && it->a == key.a && it->b == key.b ? int(it - mPairs.begin()) : -1;
}

bool PhysicsWorld::AreOverlapping(const TriggerShape& a, const TriggerShape& b) const
{
    if (a.mPhysics != this || b.mPhysics != this)
        return false;
    return FindPair(a.mProxyId, b.mProxyId) >= 0;
}

// [SECTION] Step

void PhysicsWorld::Run(World& world)
{
    LOOPWAY_ASSERT(&world == mWorld, "PhysicsWorld installed as the stage of another World");
    Step();
}

void PhysicsWorld::CollectOverlaps()
{
    // Place every shape; its layers are read now so a change takes effect at the next step.
    for (int id : mSorted)
    {
        Proxy& proxy = mProxies[std::size_t(id)];
        proxy.shape->ComputeWorldShape(proxy.geometry);
        proxy.category = proxy.shape->CategoryBits();
        proxy.mask = proxy.shape->MaskBits();
    }
    // Insertion sort by left edge: shapes move little between frames, so this is nearly linear.
    for (std::size_t i = 1; i < mSorted.size(); ++i)
    {
        const int id = mSorted[i];
        const float left = mProxies[std::size_t(id)].geometry.bounds.min.x;
        std::size_t j = i;
        for (; j > 0 && mProxies[std::size_t(mSorted[j - 1])].geometry.bounds.min.x > left; --j)
            mSorted[j] = mSorted[j - 1];
        mSorted[j] = id;
    }
    // Sweep: only shapes whose x extents meet can overlap.
    mNewPairs.clear();
    for (std::size_t i = 0; i < mSorted.size(); ++i)
    {
        const Proxy& p = mProxies[std::size_t(mSorted[i])];
        for (std::size_t j = i + 1; j < mSorted.size(); ++j)
        {
            const Proxy& q = mProxies[std::size_t(mSorted[j])];
            if (q.geometry.bounds.min.x > p.geometry.bounds.max.x)
                break;
            if (p.owner == q.owner || (p.category & q.mask) == 0 || (q.category & p.mask) == 0)
                continue;
            if (!p.geometry.bounds.Overlaps(q.geometry.bounds) || !ShapesOverlap(p.geometry, q.geometry))
                continue;
            if (int(mNewPairs.size()) == mMaxPairs)
            {
                if (!mPairOverflowLogged)
                    Log::Error("PhysicsWorld", Format("more than {0} overlapping trigger pairs; the rest are "
                                                      "not reported",
                                                      mMaxPairs));
                mPairOverflowLogged = true;
                return;
            }
            const int a = std::min(mSorted[i], mSorted[j]);
            const int b = std::max(mSorted[i], mSorted[j]);
            mNewPairs.push_back({std::uint16_t(a), std::uint16_t(b), 0});
        }
    }
}

void PhysicsWorld::Step()
{
    LOOPWAY_ASSERT(!mStepping, "PhysicsWorld::Step called from inside a trigger callback");
    mStepping = true;
    CollectOverlaps();
    std::sort(mNewPairs.begin(), mNewPairs.end(), KeyLess);

    // Diff the reported pairs against this step's: ended pairs leave the table now, begun ones join it
    // one by one as their enters go out.
    mEvents.clear();
    std::size_t kept = 0;
    std::size_t n = 0;
    for (std::size_t o = 0; o < mPairs.size(); ++o)
    {
        const Pair old = mPairs[o];
        while (n < mNewPairs.size() && KeyLess(mNewPairs[n], old))
            ++n; // a new pair: collected in the second walk
        if (n < mNewPairs.size() && !KeyLess(old, mNewPairs[n]))
        {
            mPairs[kept++] = old;
            ++n;
        }
        else
        {
            mEvents.push_back(
                {mProxies[old.a].shape, mProxies[old.b].shape, old.a, old.b, old.notified, false});
        }
    }
    mPairs.resize(kept);
    std::size_t o = 0;
    for (const Pair& fresh : mNewPairs)
    {
        while (o < mPairs.size() && KeyLess(mPairs[o], fresh))
            ++o;
        if (o < mPairs.size() && !KeyLess(fresh, mPairs[o]))
            continue;
        mEvents.push_back({mProxies[fresh.a].shape, mProxies[fresh.b].shape, fresh.a, fresh.b, 0, true});
    }

    // Index loop: handlers never touch mEvents, but they may grow mPairs.
    for (std::size_t i = 0; i < mEvents.size(); ++i)
    {
        const Event event = mEvents[i];
        if (event.begin)
            DeliverBegin(event);
        else
            DeliverEnd(*event.a, *event.b, event.notified);
    }

    mStepping = false;
    for (int id : mDeferredFree)
        mFreeIds.push_back(id);
    mDeferredFree.clear();
}

void PhysicsWorld::DeliverBegin(const Event& event)
{
    // A handler earlier in this step may have disabled or destroyed either shape.
    if (!mProxies[event.idA].alive || !mProxies[event.idB].alive)
        return;
    Pair pair{event.idA, event.idB, 1};
    mPairs.insert(std::upper_bound(mPairs.begin(), mPairs.end(), pair, KeyLess), pair);
    Notify(*event.a, *event.b, true);
    // The first side's handlers may have ended the pair already; then the second side hears nothing.
    const int index = FindPair(event.idA, event.idB);
    if (index < 0)
        return;
    mPairs[std::size_t(index)].notified |= 2;
    Notify(*event.b, *event.a, true);
}

void PhysicsWorld::DeliverEnd(TriggerShape& a, TriggerShape& b, std::uint8_t notified)
{
    if (notified & 1)
        Notify(a, b, false);
    if (notified & 2)
        Notify(b, a, false);
}

void PhysicsWorld::Notify(TriggerShape& self, TriggerShape& other, bool begin)
{
    const SceneObject& owner = self.Owner();
    // By index: a handler may add components to its object.
    for (std::size_t i = 0; i < owner.ComponentCount(); ++i)
    {
        if (auto* handler = ComponentAs<TriggerHandler>(&owner.ComponentAt(i)))
            begin ? handler->OnTriggerEnter(other) : handler->OnTriggerExit(other);
    }
}
} // namespace loopway::engine

#pragma once
// PhysicsWorld: the trigger physics of one World, run as the World's physics frame stage.
//
// Once per frame, before input and Update (so it sees the positions that last frame's systems
// wrote), Step places every registered shape in world space, finds the overlapping pairs (a sweep over
// the x extents of the bounds, then the exact test) and reports the change since the last step:
//   1. exits of the pairs that stopped overlapping, then
//   2. enters of the pairs that began,
// each list in the order of the pair's (lower, higher) slot ids, and within a pair to the lower slot's
// object first. Slots are handed out in registration order and reused last in, first out, so a run
// that registers the same shapes in the same order hears the same callbacks in the same order.
//
// Disabling or destroying a shape's object (or disabling the shape) ends its pairs at once, outside the
// step, with an exit on both sides. Callbacks may create, disable and destroy objects, also during a
// step: a pair whose shape went away before its enter was delivered is dropped silently, and every
// enter a handler heard is matched by exactly one exit.
//
// Shapes on one object are never paired with each other. Capacities are fixed at construction and
// nothing is allocated per step; a shape beyond the capacity is not tested and a pair beyond it is not
// reported (each logs one error).
//
// A PhysicsWorld must not outlive its World. Destroying it first detaches the shapes without exits.

#include "engine/physics/overlap.h"
#include "engine/scene/frame_stage.h"

#include <cstdint>
#include <vector>

namespace loopway::engine
{
class SceneObject;
class TriggerShape;
class World;

class PhysicsWorld final : public FrameStage
{
  public:
    static constexpr int DEFAULT_MAX_SHAPES = 256;
    static constexpr int DEFAULT_MAX_PAIRS = 1024;

    /// Installs itself as the World's physics stage and picks up the shapes already active there.
    explicit PhysicsWorld(World& world, int maxShapes = DEFAULT_MAX_SHAPES, int maxPairs = DEFAULT_MAX_PAIRS);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The PhysicsWorld of a World, or null when it has none.
    static PhysicsWorld* Find(const World& world);

    /// The frame stage: one Step.
    void Run(World& world) override;
    /// Finds this frame's overlaps and delivers the exits and enters. Not re-entrant.
    void Step();

    /// True when the pair was reported as overlapping and has not ended since.
    bool AreOverlapping(const TriggerShape& a, const TriggerShape& b) const;
    /// Number of shapes being tested.
    int ShapeCount() const { return int(mSorted.size()); }
    /// Number of overlapping pairs reported and not yet ended.
    int PairCount() const { return int(mPairs.size()); }
    World& GetWorld() const { return *mWorld; }

  private:
    friend class TriggerShape;

    struct Proxy
    {
        TriggerShape* shape = nullptr; // kept after unregistering until the slot is reused
        const SceneObject* owner = nullptr;
        WorldShape geometry{};
        std::uint32_t category = 0;
        std::uint32_t mask = 0;
        bool alive = false;
    };

    struct Pair
    {
        std::uint16_t a; // lower slot id
        std::uint16_t b;
        std::uint8_t notified; // bit 0: a heard the enter, bit 1: b heard it
    };

    struct Event
    {
        TriggerShape* a;
        TriggerShape* b;
        std::uint16_t idA;
        std::uint16_t idB;
        std::uint8_t notified; // exits: which sides heard the enter
        bool begin;
    };

    static bool KeyLess(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

    void Register(TriggerShape& shape);
    void Unregister(TriggerShape& shape);
    void Detach(TriggerShape& shape);
    void RemoveFromSorted(int id);
    void ReleaseSlot(int id);
    int FindPair(int a, int b) const;
    void CollectOverlaps();
    void DeliverBegin(const Event& event);
    static void DeliverEnd(TriggerShape& a, TriggerShape& b, std::uint8_t notified);
    static void Notify(TriggerShape& self, TriggerShape& other, bool begin);

    World* mWorld;
    int mMaxPairs;
    std::vector<Proxy> mProxies;    // by slot id
    std::vector<int> mFreeIds;      // stack of free slot ids
    std::vector<int> mDeferredFree; // slots unregistered during a step, freed when it ends
    std::vector<int> mSorted;       // live slot ids by the left edge of their bounds
    std::vector<Pair> mPairs;       // reported pairs, sorted by (a, b)
    std::vector<Pair> mNewPairs;    // this step's overlaps
    std::vector<Event> mEvents;     // this step's exits, then enters
    bool mStepping = false;
    bool mShapeOverflowLogged = false;
    bool mPairOverflowLogged = false;
};
} // namespace loopway::engine

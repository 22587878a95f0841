// Begin/end reporting of the PhysicsWorld: both sides hear each change once, disabling and destroying
// end pairs at once, layers choose the pairs, the order is fixed, and a step allocates nothing.

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook, called on every allocation (operator new included).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#define LOOPWAY_CAN_COUNT_MALLOCS 1
#endif

using namespace loopway::engine;

namespace
{
using Calls = std::vector<std::string>;

// Writes "self+other" on enter and "self-other" on exit.
class Listener : public Cloneable<Listener, Behaviour>, public TriggerHandler
{
  public:
    explicit Listener(Calls* calls) : mCalls(calls) {}
    void OnTriggerEnter(TriggerShape& other) override
    {
        mCalls->push_back(Owner().Name() + "+" + other.Owner().Name());
        if (OnEnter)
            OnEnter(other);
    }
    void OnTriggerExit(TriggerShape& other) override
    {
        mCalls->push_back(Owner().Name() + "-" + other.Owner().Name());
    }
    std::function<void(TriggerShape&)> OnEnter;

  private:
    Calls* mCalls;
};

class PhysicsWorldTest : public ::testing::Test
{
  protected:
    // A disc of radius 0.5 at x with a listener.
    SceneObject& Body(const std::string& name, float x, SceneObject* parent = nullptr)
    {
        SceneObject& obj = world.CreateObject(name, parent);
        obj.GetTransform().SetLocalPosition({x, 0});
        obj.AddComponent<CircleShape>(0.5f);
        obj.AddComponent<Listener>(&calls);
        return obj;
    }
    void MoveTo(SceneObject& obj, float x) { obj.GetTransform().SetLocalPosition({x, 0}); }
    Calls Take() { return std::exchange(calls, {}); }
    // For cases where slot reuse, not the point of the test, decides the order.
    Calls TakeSorted()
    {
        Calls taken = Take();
        std::sort(taken.begin(), taken.end());
        return taken;
    }

    World world;
    PhysicsWorld physics{world};
    Calls calls;
};
} // namespace

TEST_F(PhysicsWorldTest, BeginAndEndReachBothSidesOnce)
{
    SceneObject& a = Body("a", 0);
    SceneObject& b = Body("b", 3);
    world.RunFrame(0.01f);
    EXPECT_TRUE(Take().empty());

    MoveTo(b, 0.8f);
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"a+b", "b+a"}));
    for (int i = 0; i < 3; ++i)
        world.RunFrame(0.01f); // a lasting overlap is reported once
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(physics.AreOverlapping(*a.GetComponent<CircleShape>(), *b.GetComponent<CircleShape>()));

    MoveTo(b, 1.2f);
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"a-b", "b-a"}));
    EXPECT_EQ(physics.PairCount(), 0);
}

TEST_F(PhysicsWorldTest, TheStepSeesPositionsWrittenDuringTheLastFrame)
{
    Body("a", 0);
    SceneObject& b = Body("b", 3);
    MoveTo(b, 0.5f); // as a system's Update would: the next frame's physics stage reports it
    world.RunFrame(0.01f);
    EXPECT_EQ(Take().size(), 2u);
}

TEST_F(PhysicsWorldTest, DestroyingOrDisablingEndsPairsAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(SceneObject& b, SceneObject& holder)> end;
        std::function<void(SceneObject& b, SceneObject& holder)> restore; // null: cannot come back
    };
    const Case cases[] = {
        {"object destroyed", [this](SceneObject& b, SceneObject&) { world.Destroy(&b); }, nullptr},
        {"holder destroyed", [this](SceneObject&, SceneObject& h) { world.Destroy(&h); }, nullptr},
        {"object deactivated", [](SceneObject& b, SceneObject&) { b.SetActive(false); },
         [](SceneObject& b, SceneObject&) { b.SetActive(true); }},
        {"holder deactivated (inactive in hierarchy)",
         [](SceneObject&, SceneObject& h) { h.SetActive(false); },
         [](SceneObject&, SceneObject& h) { h.SetActive(true); }},
        {"shape disabled",
         [](SceneObject& b, SceneObject&) { b.GetComponent<CircleShape>()->SetEnabled(false); },
         [](SceneObject& b, SceneObject&) { b.GetComponent<CircleShape>()->SetEnabled(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneObject& a = Body("a", 0);
        SceneObject& holder = world.CreateObject("holder");
        const ObjectRef holderRef = holder.Ref();
        SceneObject& b = Body("b", 0.5f, &holder);
        world.RunFrame(0.01f);
        EXPECT_EQ(TakeSorted(), (Calls{"a+b", "b+a"}));

        c.end(b, holder);
        EXPECT_EQ(TakeSorted(), (Calls{"a-b", "b-a"})) << "exits are delivered at once";
        world.RunFrame(0.01f);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(physics.PairCount(), 0);

        if (c.restore)
        {
            c.restore(b, holder);
            world.RunFrame(0.01f);
            EXPECT_EQ(TakeSorted(), (Calls{"a+b", "b+a"})) << "a pair begins again at the next step";
        }
        world.Destroy(&a);
        world.Destroy(world.Resolve(holderRef)); // null when the case destroyed it
        world.RunFrame(0.01f);
        Take();
        EXPECT_EQ(physics.ShapeCount(), 0);
    }
}

TEST_F(PhysicsWorldTest, LayersChooseWhichPairsAreTested)
{
    constexpr std::uint32_t RUNNER = 1, OBSTACLE = 2;
    SceneObject& runner = Body("runner", 0);
    runner.GetComponent<CircleShape>()->SetCategoryBits(RUNNER);
    runner.GetComponent<CircleShape>()->SetMaskBits(OBSTACLE);
    for (const char* name : {"o1", "o2"})
    {
        CircleShape& shape = *Body(name, 0.3f).GetComponent<CircleShape>();
        shape.SetCategoryBits(OBSTACLE);
        shape.SetMaskBits(RUNNER);
    }
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"runner+o1", "o1+runner", "runner+o2", "o2+runner"})); // never o1 with o2
}

TEST_F(PhysicsWorldTest, ShapesOfOneObjectAreNotPairedAndEachPairIsReported)
{
    SceneObject& a = Body("a", 0);
    a.AddComponent<BoxShape>(Vec2{1, 1}); // a second shape, overlapping the first
    Body("b", 0.6f);
    world.RunFrame(0.01f);
    // Two pairs (circle-circle, box-circle), none inside a.
    EXPECT_EQ(Take(), (Calls{"a+b", "b+a", "a+b", "b+a"}));
    EXPECT_EQ(physics.PairCount(), 2);
}

TEST_F(PhysicsWorldTest, CallbackOrderIsFixed)
{
    // Exits before enters; within each, by slot (registration order here), lower slot's side first.
    SceneObject& a = Body("a", 0);
    Body("b", 0.9f);
    SceneObject& c = Body("c", 5);
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"a+b", "b+a"}));

    MoveTo(c, 0.5f);  // c now meets a and b
    MoveTo(a, -0.5f); // a leaves b
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"a-b", "b-a", "a+c", "c+a", "b+c", "c+b"}));
}

TEST_F(PhysicsWorldTest, AHandlerMayDestroyTheOtherSideDuringAnEnter)
{
    SceneObject& a = Body("a", 0);
    a.GetComponent<Listener>()->OnEnter = [this](TriggerShape& other) { world.Destroy(&other.Owner()); };
    Body("b", 0.5f);
    Body("c", 0.4f);
    world.RunFrame(0.01f);
    // b and c never hear an enter, so they hear no exit; every enter a heard is matched.
    EXPECT_EQ(Take(), (Calls{"a+b", "a-b", "a+c", "a-c"}));
    EXPECT_EQ(physics.PairCount(), 0);
}

TEST_F(PhysicsWorldTest, AHandlerMayDestroyAShapeWithPendingCallbacks)
{
    // a's enter with b destroys c, whose own pair with a is still waiting in this step.
    SceneObject& a = Body("a", 0);
    Body("b", 0.5f);
    Body("c", -0.5f);
    a.GetComponent<Listener>()->OnEnter = [this](TriggerShape& other)
    {
        if (other.Owner().Name() == "b")
            world.Destroy(world.Find("c"));
    };
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"a+b", "b+a"}));
    EXPECT_EQ(physics.PairCount(), 1);
}

TEST_F(PhysicsWorldTest, ClonesAndEarlierShapesAreTested)
{
    SceneObject& templ = world.CreateTemplate("spike");
    templ.AddComponent<PolygonShape>();
    templ.AddComponent<Listener>(&calls);
    SceneObject& clone = world.Instantiate(templ);
    clone.SetName("clone");
    Body("a", 0.2f);
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"clone+a", "a+clone"})); // the template itself is never tested
    EXPECT_EQ(physics.ShapeCount(), 2);

    // A PhysicsWorld made after the shapes picks them up.
    World other;
    SceneObject& x = other.CreateObject("x");
    x.AddComponent<BoxShape>();
    x.AddComponent<Listener>(&calls);
    SceneObject& y = other.CreateObject("y");
    y.AddComponent<CircleShape>();
    y.AddComponent<Listener>(&calls);
    PhysicsWorld late(other);
    EXPECT_EQ(PhysicsWorld::Find(other), &late);
    other.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"y+x", "x+y"})); // circles are picked up before boxes
}

TEST_F(PhysicsWorldTest, CapacitiesAreReportedOnce)
{
    Calls errors;
    const Log::Sink previous = Log::SetSink([&errors](LogLevel, std::string_view source, std::string_view)
                                            { errors.emplace_back(source); });
    World small;
    PhysicsWorld limited(small, 3, 1);
    for (int i = 0; i < 5; ++i)
    {
        SceneObject& obj = small.CreateObject("s" + std::to_string(i));
        obj.AddComponent<CircleShape>();
        obj.AddComponent<Listener>(&calls);
    }
    small.RunFrame(0.01f);
    small.RunFrame(0.01f);
    Log::SetSink(previous);
    EXPECT_EQ(limited.ShapeCount(), 3);
    EXPECT_EQ(limited.PairCount(), 1);
    EXPECT_EQ(Take().size(), 2u);
    EXPECT_EQ(errors, (Calls{"PhysicsWorld", "PhysicsWorld"})); // one for shapes, one for pairs
}

#if defined(LOOPWAY_CAN_COUNT_MALLOCS)
namespace
{
bool gCountMallocs = false;
long gMallocs = 0;
void OnMalloc(const volatile void*, std::size_t)
{
    if (gCountMallocs)
        ++gMallocs;
}
void OnFree(const volatile void*) {}

// Counts enters and exits without touching the heap.
class Counter : public Cloneable<Counter, Behaviour>, public TriggerHandler
{
  public:
    void OnTriggerEnter(TriggerShape&) override { ++Enters; }
    void OnTriggerExit(TriggerShape&) override { ++Exits; }
    int Enters = 0;
    int Exits = 0;
};
} // namespace

TEST_F(PhysicsWorldTest, AStepAllocatesNothing)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    std::vector<SceneObject*> movers;
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i)
    {
        SceneObject& obj = world.CreateObject("m");
        if (i % 3 == 0)
            obj.AddComponent<CircleShape>(0.3f);
        else if (i % 3 == 1)
            obj.AddComponent<BoxShape>(Vec2{0.5f, 0.4f});
        else
            obj.AddComponent<PolygonShape>();
        counters.push_back(&obj.AddComponent<Counter>());
        movers.push_back(&obj);
    }
    auto place = [&](int frame)
    {
        for (std::size_t i = 0; i < movers.size(); ++i)
        {
            const float angle = float(i) * 0.0628f + float(frame) * 0.05f * float(i % 5 + 1);
            const float radius = 4.0f + float(i % 4) * 0.3f;
            movers[i]->GetTransform().SetLocalPosition({radius * std::cos(angle), radius * std::sin(angle)});
            movers[i]->GetTransform().SetLocalRotation(float(frame * 7 + int(i)));
        }
    };
    for (int frame = 0; frame < 50; ++frame) // warm up: every table reaches its steady size
    {
        place(frame);
        physics.Step();
    }
    gMallocs = 0;
    gCountMallocs = true;
    for (int frame = 50; frame < 250; ++frame)
    {
        place(frame);
        physics.Step();
    }
    gCountMallocs = false;
    EXPECT_EQ(gMallocs, 0);
    int enters = 0;
    for (Counter* c : counters)
        enters += c->Enters;
    EXPECT_GT(enters, 100) << "the shapes must actually meet and part for this to mean anything";
}
#endif

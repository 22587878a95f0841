// One physics step over a field of moving trigger shapes: ~100 like a busy level (one runner, 16
// elements, 32 projectiles, 16 signs and some child shapes), and larger fields to see the sweep scale.

#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace loopway::engine;

namespace
{
class Counter : public Cloneable<Counter, Behaviour>, public TriggerHandler
{
  public:
    void OnTriggerEnter(TriggerShape&) override { ++Events; }
    void OnTriggerExit(TriggerShape&) override { ++Events; }
    long Events = 0;
};

void BM_PhysicsStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool layered = state.range(1) != 0;
    World world;
    PhysicsWorld physics(world);
    std::vector<SceneObject*> objects;
    long events = 0;
    std::vector<Counter*> counters;
    for (int i = 0; i < count; ++i)
    {
        SceneObject& obj = world.CreateObject("s");
        TriggerShape* shape = nullptr;
        if (i % 3 == 0)
            shape = &obj.AddComponent<CircleShape>(0.25f);
        else if (i % 3 == 1)
            shape = &obj.AddComponent<BoxShape>(Vec2{0.4f, 0.3f});
        else
            shape = &obj.AddComponent<PolygonShape>();
        obj.GetTransform().SetLocalScale({0.5f, 0.5f});
        if (layered) // one runner against everything else, as the game tests them
        {
            shape->SetCategoryBits(i == 0 ? 1u : 2u);
            shape->SetMaskBits(i == 0 ? 2u : 1u);
        }
        counters.push_back(&obj.AddComponent<Counter>());
        objects.push_back(&obj);
    }
    int frame = 0;
    for (auto _ : state)
    {
        // Everything on or near a circle of radius 5, moving along it at different speeds.
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            const float angle = float(i) * 6.2831853f / float(count) + float(frame) * 0.01f * float(i % 7);
            const float radius = 5.0f - float(i % 3) * 0.4f;
            objects[i]->GetTransform().SetLocalPosition({radius * std::cos(angle), radius * std::sin(angle)});
            objects[i]->GetTransform().SetLocalRotation(angle * 57.29578f);
        }
        physics.Step();
        ++frame;
    }
    for (Counter* c : counters)
        events += c->Events;
    state.counters["events/step"] = benchmark::Counter(double(events) / double(frame));
    state.counters["pairs"] = double(physics.PairCount());
}
} // namespace

BENCHMARK(BM_PhysicsStep)->ArgsProduct({{100, 250}, {0, 1}})->ArgNames({"shapes", "layered"});

/*
 * Tests the scene as the owner and registry of component stores, systems and shared objects.
 * Entries are looked up by the type they were registered under, one per type, and misuse ends the
 * process with a message. Systems run and tear down in registration order, and on destruction they
 * go before the stores they may refer to. The test types append to one global list of events,
 * whose order the tests compare.
 */
#include "ecs/scene.h"

#include "ecs/component_manager.h"
#include "simulation/movement_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;

namespace
{
// Global because destructors write to it after the scene and its contents are out of reach.
// SceneTest clears it before each test.
std::vector<std::string> gEvents;

// The number makes each instantiation a type of its own, which is needed because a scene accepts
// just one system per type.
template <int N> class RecordingSystem : public Processor
{
  public:
    void RunFrame() override { gEvents.push_back("run " + std::to_string(N)); }
    void Teardown() override { gEvents.push_back("teardown " + std::to_string(N)); }
};

// A system that reads its store while being destroyed: the scene must destroy systems first.
class StoreReadingSystem : public Processor
{
  public:
    // Looks the store up during construction, so MovementComponent must be registered before this
    // system is created.
    explicit StoreReadingSystem(Scene& scene) : mMovement(scene.GetComponent<MovementComponent>()) {}
    ~StoreReadingSystem() override
    {
        gEvents.push_back("system sees " + std::to_string(mMovement.GetCount()));
    }
    void RunFrame() override {}

  private:
    MovementComponent& mMovement;
};

struct Tracked
{
    explicit Tracked(std::string name) : mName(std::move(name)) {}
    ~Tracked() { gEvents.push_back("destroyed " + mName); }
    std::string mName;
};

// A separate type, so it can be registered beside a Tracked without clashing. It inherits the
// destructor that logs, so a wrongful delete by the scene would show.
struct BorrowedTracked : Tracked
{
    using Tracked::Tracked;
};

struct Shape
{
    float mRadius = 2.5f;
};

class SceneTest : public ::testing::Test
{
  protected:
    void SetUp() override { gEvents.clear(); }
};
} // namespace

TEST_F(SceneTest, RunsSystemsInRegistrationOrderAndTearsDownOnce)
{
    {
        Scene scene;
        // Registered as 2, 1, 3 so that registration order cannot be mistaken for numeric order.
        scene.AddSystem(std::make_unique<RecordingSystem<2>>());
        scene.AddSystem(std::make_unique<RecordingSystem<1>>());
        scene.AddSystem(std::make_unique<RecordingSystem<3>>());
        EXPECT_EQ(scene.GetSystemCount(), 3);
        scene.RunFrame();
        scene.RunFrame();
        scene.Teardown();
    } // the destructor must not tear down a second time
    EXPECT_EQ(gEvents, (std::vector<std::string>{"run 2", "run 1", "run 3", "run 2", "run 1", "run 3",
                                                 "teardown 2", "teardown 1", "teardown 3"}));
}

TEST_F(SceneTest, DestructorTearsDownWhenNobodyDid)
{
    {
        Scene scene;
        scene.AddSystem(std::make_unique<RecordingSystem<1>>());
    }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"teardown 1"}));
}

TEST_F(SceneTest, LookupsReturnWhatWasRegistered)
{
    Scene scene;
    auto& movement = scene.AddComponent(std::make_unique<MovementComponent>(scene));
    // Passing a unique_ptr hands ownership to the scene, while passing a plain reference, as with
    // borrowed below, only lends the object.
    auto& owned = scene.AddObject(std::make_unique<Tracked>("owned"));
    Shape borrowed;
    scene.AddObject(borrowed);
    auto& system = scene.AddSystem(std::make_unique<RecordingSystem<7>>());

    EXPECT_EQ(&scene.GetComponent<MovementComponent>(), &movement);
    EXPECT_EQ(&scene.GetComponent(TypeId::Of<MovementComponent>()), &movement);
    EXPECT_EQ(&scene.GetObject<Tracked>(), &owned);
    EXPECT_EQ(&scene.GetObject<Shape>(), &borrowed);
    EXPECT_EQ(&scene.GetSystem<RecordingSystem<7>>(), &system);
    EXPECT_TRUE(scene.HasComponent<MovementComponent>());
    EXPECT_TRUE(scene.HasObject<Shape>());
    EXPECT_FALSE(scene.HasObject<int>());
    // Instantiation 7 is registered, but 8 is a different type and must not match it.
    EXPECT_FALSE(scene.HasSystem<RecordingSystem<8>>());
}

TEST_F(SceneTest, OwnsWhatItWasGivenAndLeavesBorrowedObjectsAlone)
{
    // Declared outside the inner block, so it outlives the scene and any logged destruction of it
    // before the check would be the scene's doing.
    BorrowedTracked borrowed("borrowed");
    {
        Scene scene;
        scene.AddComponent(std::make_unique<MovementComponent>(scene));
        // One component makes the count 1, so the system's destructor has a value to report that
        // an emptied store would not give.
        scene.GetComponent<MovementComponent>().CreateComponent(scene.GetEntityManager().CreateEntity());
        scene.AddObject(std::make_unique<Tracked>("first"));
        scene.AddObject(borrowed);
        scene.AddObject(std::make_unique<Shape>());
        scene.AddSystem(std::make_unique<StoreReadingSystem>(scene));
    }
    // The system goes first and still reads its store, then the owned object goes. No entry for
    // borrowed may appear.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"system sees 1", "destroyed first"}));
    gEvents.clear();
}

TEST_F(SceneTest, ObjectsAreKeyedByTheRegisteredType)
{
    struct Base
    {
        virtual ~Base() = default;
        int mValue = 1;
    };
    struct Derived : Base
    {
    };
    Scene scene;
    // The explicit template argument sets the key to Base although the object is a Derived. Base
    // needs its virtual destructor because the object is deleted through a Base pointer.
    auto& registered = scene.AddObject<Base>(std::make_unique<Derived>());
    EXPECT_EQ(&scene.GetObject<Base>(), &registered);
    EXPECT_FALSE(scene.HasObject<Derived>());
}

TEST(SceneDeathTest, DoubleRegistrationFailsLoudly)
{
    EXPECT_DEATH(
        {
            Scene scene;
            scene.AddComponent(std::make_unique<MovementComponent>(scene));
            scene.AddComponent(std::make_unique<MovementComponent>(scene));
        },
        "already registered");
    // Two separate objects still clash, because the key is the type and not the address.
    EXPECT_DEATH(
        {
            Scene scene;
            Shape a;
            Shape b;
            scene.AddObject(a);
            scene.AddObject(b);
        },
        "already registered");
    EXPECT_DEATH(
        {
            Scene scene;
            scene.AddSystem(std::make_unique<RecordingSystem<1>>());
            scene.AddSystem(std::make_unique<RecordingSystem<1>>());
        },
        "already registered");
}

TEST(SceneDeathTest, LookupOfAnUnregisteredTypeFailsLoudlyAndNamesIt)
{
    Scene scene;
    EXPECT_DEATH(scene.GetComponent<MovementComponent>(),
                 "GetComponent<loopway::MovementComponent>: no store of this type was registered");
    // Shape sits in an unnamed namespace, whose spelling in type names varies between compilers,
    // so the pattern allows any qualifier before it.
    EXPECT_DEATH(scene.GetObject<Shape>(), "GetObject<.*Shape>: no object of this type was registered");
    EXPECT_DEATH(scene.GetSystem<RecordingSystem<4>>(), "no system of this type was registered");
}

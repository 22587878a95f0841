/*
 * Tests the store that keeps one kind of component packed in a dense index range, with a map from
 * entity to index and one back to the owner. A probe store logs each hook call and holds one
 * number per component, so a test can see both the order of the hooks and whether the data
 * followed its owner. Destroying a component fills its hole with the last one, so indices are
 * valid only until the next destroy. The later tests cover random churn, a store limited to one
 * component, the index type itself and the failures on misuse.
 */
#include "ecs/component_manager.h"

#include "ecs/scene.h"
#include "simulation/facing_component.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace loopway;

namespace
{
// A store that records every hook call and keeps one value per component.
class ProbeComponent : public ComponentManager<ProbeComponent>
{
  public:
    // Small, so that tests can fill the store and the random test often meets both the full and
    // the empty state.
    static constexpr int CAPACITY = 8;
    explicit ProbeComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    Array<int, CAPACITY> mValues;
    std::vector<std::string> mCalls;

  protected:
    void OnComponentCreated(Index index) override { mCalls.push_back("create " + std::to_string(index.Id)); }
    // Runs before the hole is filled, so the dying component's data is still at this index.
    void OnComponentDestroyed(Index index) override
    {
        mCalls.push_back("destroy " + std::to_string(index.Id));
    }
    // The base class keeps the owner maps in step but knows nothing of a store's own arrays, so
    // each array has to be copied here. Without the copy the moved entity would read the value of
    // the destroyed one.
    void MoveComponent(Index source, Index target) override
    {
        mCalls.push_back("move " + std::to_string(source.Id) + "->" + std::to_string(target.Id));
        mValues[target] = mValues[source];
    }
};

using Index = ProbeComponent::Index;

class ComponentManagerTest : public ::testing::Test
{
  protected:
    // Needs a free slot: a full store returns an invalid index, and using that on mValues aborts.
    Entity Add(int value)
    {
        const Entity e = scene.GetEntityManager().CreateEntity();
        store.mValues[store.CreateComponent(e)] = value;
        return e;
    }

    Scene scene;
    // The scene owns the store and this is only a reference to it, so the scene has to be declared
    // first. Each test gets a fresh pair.
    ProbeComponent& store = scene.AddComponent(std::make_unique<ProbeComponent>(scene));
};
} // namespace

TEST_F(ComponentManagerTest, CreateAppendsAtTheEndAndMapsBothWays)
{
    const Entity a = Add(10);
    const Entity b = Add(20);
    // The count is itself an Index, one past the last component, so it can bound a loop over
    // indices. Asking for the owner at that position gives an invalid entity, not a failure.
    EXPECT_EQ(store.GetComponentCount(), Index{2});
    EXPECT_EQ(store.GetComponentIndex(a), Index{0});
    EXPECT_EQ(store.GetComponentIndex(b), Index{1});
    EXPECT_EQ(store.GetOwner(Index{0}), a);
    EXPECT_EQ(store.GetOwner(Index{1}), b);
    EXPECT_EQ(store.GetOwner(Index{2}), Entity::Invalid());
    EXPECT_EQ(store.mCalls, (std::vector<std::string>{"create 0", "create 1"}));
}

TEST_F(ComponentManagerTest, DestroyingTheOnlyComponentMovesNothing)
{
    const Entity a = Add(10);
    store.mCalls.clear();
    store.DestroyComponent(a);
    EXPECT_EQ(store.GetComponentCount(), Index{0});
    EXPECT_FALSE(store.GetComponentIndexOptional(a).IsValid());
    EXPECT_EQ(store.GetOwner(Index{0}), Entity::Invalid());
    EXPECT_EQ(store.mCalls, (std::vector<std::string>{"destroy 0"}));
}

TEST_F(ComponentManagerTest, DestroyingTheLastOfSeveralMovesNothing)
{
    const Entity a = Add(10);
    const Entity b = Add(20);
    store.mCalls.clear();
    store.DestroyComponent(b);
    // Only the destroy hook runs: the hole is at the end already, and a move of 1 onto itself
    // would be wasted.
    EXPECT_EQ(store.mCalls, (std::vector<std::string>{"destroy 1"}));
    EXPECT_EQ(store.GetComponentIndex(a), Index{0});
    EXPECT_EQ(store.mValues[Index{0}], 10);
}

TEST_F(ComponentManagerTest, DestroyingAMiddleComponentMovesTheLastIntoTheHole)
{
    const Entity a = Add(10);
    const Entity b = Add(20);
    const Entity c = Add(30);
    store.mCalls.clear();
    store.DestroyComponent(a);

    // With a, b and c at 0, 1 and 2, removing a copies c from 2 to 0 and leaves b at 1. The order
    // of creation is therefore not kept.
    EXPECT_EQ(store.mCalls, (std::vector<std::string>{"destroy 0", "move 2->0"}));
    EXPECT_EQ(store.GetComponentCount(), Index{2});
    EXPECT_EQ(store.GetComponentIndex(c), Index{0}); // the moved owner's map entry follows it
    EXPECT_EQ(store.GetComponentIndex(b), Index{1});
    EXPECT_FALSE(store.GetComponentIndexOptional(a).IsValid());
    EXPECT_EQ(store.GetOwner(Index{0}), c);
    EXPECT_EQ(store.GetOwner(Index{2}), Entity::Invalid());
    EXPECT_EQ(store.mValues[store.GetComponentIndex(c)], 30);
    EXPECT_EQ(store.mValues[store.GetComponentIndex(b)], 20);
}

TEST_F(ComponentManagerTest, FullStoreReturnsInvalidAndChangesNothing)
{
    std::vector<Entity> owners;
    owners.reserve(ProbeComponent::CAPACITY);
    for (int i = 0; i < ProbeComponent::CAPACITY; ++i)
        owners.push_back(Add(i));
    store.mCalls.clear();

    const Entity extra = scene.GetEntityManager().CreateEntity();
    // The ninth component is refused through the return value, with no hook called and no map
    // touched, so a caller has to test the index before using it.
    EXPECT_FALSE(store.CreateComponent(extra).IsValid());
    EXPECT_EQ(store.GetComponentCount(), Index{ProbeComponent::CAPACITY});
    EXPECT_FALSE(store.GetComponentIndexOptional(extra).IsValid());
    EXPECT_TRUE(store.mCalls.empty());
    for (int i = 0; i < ProbeComponent::CAPACITY; ++i)
        EXPECT_EQ(store.GetOwner(Index{i}), owners[std::size_t(i)]);
}

// An empty store ignores the request, while a store holding other components aborts for an entity
// without one, as the death test below shows.
TEST_F(ComponentManagerTest, DestroyOnAnEmptyStoreDoesNothing)
{
    const Entity e = scene.GetEntityManager().CreateEntity();
    store.DestroyComponent(e);
    EXPECT_EQ(store.GetComponentCount(), Index{0});
    EXPECT_TRUE(store.mCalls.empty());
}

// Destroying an entity reaches into the stores by itself. An entity without the component is
// passed over quietly, unlike a direct DestroyComponent call on it.
TEST_F(ComponentManagerTest, DestroyingTheEntityRemovesItsComponentOnlyWhenItHasOne)
{
    const Entity with = Add(1);
    const Entity without = scene.GetEntityManager().CreateEntity();
    const Entity other = Add(2);
    store.mCalls.clear();
    scene.GetEntityManager().DestroyEntity(without);
    EXPECT_TRUE(store.mCalls.empty());
    scene.GetEntityManager().DestroyEntity(with);
    EXPECT_EQ(store.mCalls, (std::vector<std::string>{"destroy 0", "move 1->0"}));
    EXPECT_EQ(store.GetComponentIndex(other), Index{0});
}

TEST_F(ComponentManagerTest, OptionalLookupOfAnEntityWithoutTheComponentIsInvalid)
{
    Add(1);
    const Entity bare = scene.GetEntityManager().CreateEntity();
    EXPECT_FALSE(store.GetComponentIndexOptional(bare).IsValid());
    // The optional lookup accepts even the invalid entity, so callers need no check of their own
    // first.
    EXPECT_FALSE(store.GetComponentIndexOptional(Entity::Invalid()).IsValid());
    EXPECT_FALSE(store.HasComponent(bare));
}

// Random creates and destroys against a plain model: the dense range stays hole-free, both maps
// agree, and every value still belongs to its owner after any sequence of swap-removes.
TEST_F(ComponentManagerTest, RandomCreatesAndDestroysKeepTheStoreConsistent)
{
    // The fixed seed makes a failing step come up again on the next run.
    std::mt19937 random(1234);
    std::vector<Entity> withComponent;
    for (int step = 0; step < 2000; ++step)
    {
        // An empty store forces a create and a full one forces a destroy; in between a random bit
        // decides.
        const bool create = withComponent.size() < std::size_t(ProbeComponent::CAPACITY) &&
                            (withComponent.empty() || random() % 2 == 0);
        if (create)
        {
            const Entity e = scene.GetEntityManager().CreateEntity();
            ASSERT_TRUE(e.IsValid());
            // The value is computed from the owner, so a mix-up shows without a second table:
            // entity 3 must hold 307 wherever its component has moved.
            store.mValues[store.CreateComponent(e)] = e.Id * 100 + 7;
            withComponent.push_back(e);
        }
        else
        {
            const std::size_t pick = random() % withComponent.size();
            const Entity e = withComponent[pick];
            withComponent.erase(withComponent.begin() + std::ptrdiff_t(pick));
            // Half of the time the component goes first and the entity is destroyed bare,
            // otherwise the entity takes the component with it, so both routes are exercised.
            // Either way the entity dies, which keeps at most eight alive.
            if (random() % 2 == 0)
                store.DestroyComponent(e);
            scene.GetEntityManager().DestroyEntity(e);
        }

        ASSERT_EQ(store.GetComponentCount().Id, int(withComponent.size()));
        for (Index i{0}; i < store.GetComponentCount(); ++i)
        {
            const Entity owner = store.GetOwner(i);
            ASSERT_TRUE(owner.IsValid());
            ASSERT_EQ(store.GetComponentIndex(owner), i);
            ASSERT_EQ(store.mValues[i], owner.Id * 100 + 7);
        }
        // Slots past the count must have no owner; an entry left behind by a move would show up
        // here.
        for (int free = store.GetComponentCount().Id; free < ProbeComponent::CAPACITY; ++free)
            ASSERT_FALSE(store.GetOwner(Index{free}).IsValid());
    }
}

TEST(ComponentManagerStores, SecondPlayerComponentIsRefused)
{
    Scene scene;
    auto& players = scene.AddComponent(std::make_unique<PlayerComponent>(scene));
    const Entity first = scene.GetEntityManager().CreateEntity();
    const Entity second = scene.GetEntityManager().CreateEntity();
    EXPECT_TRUE(players.CreateComponent(first).IsValid());
    // The player store has room for one, and a second is turned away with an invalid index like
    // any full store, without aborting.
    EXPECT_FALSE(players.CreateComponent(second).IsValid());
    EXPECT_EQ(players.GetCount(), 1);
    EXPECT_EQ(players.GetOwner(PlayerComponent::Index{0}), first);
    EXPECT_FALSE(players.GetComponentIndexOptional(second).IsValid());
}

TEST(ComponentManagerIndex, OperationsAndDistinctTypes)
{
    using MovementIndex = MovementComponent::Index;
    // Checked at compile time: an index of one store cannot be passed to another, and a plain int
    // does not turn into an index unless that is written out.
    static_assert(!std::is_same_v<MovementIndex, FacingComponent::Index>);
    static_assert(!std::is_convertible_v<MovementIndex, FacingComponent::Index>);
    static_assert(!std::is_convertible_v<int, MovementIndex>);

    MovementIndex i{3};
    // From 3, the prefix form yields the new value 4, the postfix form yields the old 4 and leaves
    // 5.
    EXPECT_EQ((++i).Id, 4);
    EXPECT_EQ((i++).Id, 4);
    EXPECT_EQ(i.Id, 5);
    EXPECT_LT(MovementIndex{1}, MovementIndex{2});
    EXPECT_GT(MovementIndex{2}, MovementIndex{1});
    EXPECT_NE(MovementIndex{1}, MovementIndex{2});
    EXPECT_FALSE(MovementIndex::Invalid().IsValid());
    // A default index is invalid, not 0, since 0 is a real slot.
    EXPECT_FALSE(MovementIndex{}.IsValid());
    EXPECT_TRUE(MovementIndex{0}.IsValid());
}

TEST(ComponentManagerDeathTest, MisuseFailsLoudly)
{
    Scene scene;
    auto& store = scene.AddComponent(std::make_unique<ProbeComponent>(scene));
    const Entity e = scene.GetEntityManager().CreateEntity();
    const Entity bare = scene.GetEntityManager().CreateEntity();
    store.CreateComponent(e);
    // Each statement runs in a child process, which is the one that dies. The store in this
    // process stays unchanged, so the lines do not affect each other; the text is matched against
    // the child's error output.
    EXPECT_DEATH(store.CreateComponent(e), "already has a component");
    EXPECT_DEATH(store.GetComponentIndex(bare), "has no component");
    EXPECT_DEATH(store.DestroyComponent(bare), "has no component");
    EXPECT_DEATH(store.CreateComponent(Entity::Invalid()), "invalid entity");
    EXPECT_DEATH(store.mValues[ProbeComponent::Index::Invalid()], "out of range");
}

/*
 * Tests how entity ids are handed out, freed and announced. Ids come from a queue of free ids:
 * creation takes from its front and destruction appends to its back, so the order of earlier
 * destroys decides later ids. Destroying an entity also raises an event and informs the component
 * stores that hold something for it. The helpers reduce entities to plain ints so whole sequences
 * can be compared, and two recording stores write to one shared log so the order between stores
 * shows up too.
 */
#include "ecs/entity_manager.h"

#include "ecs/component_manager.h"
#include "ecs/scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;

namespace
{
// Does not check validity, so asking for more ids than are free would put invalid ids in the
// result.
std::vector<int> CreateIds(EntityManager& manager, int count)
{
    std::vector<int> ids;
    ids.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(manager.CreateEntity().Id);
    return ids;
}

// Keeps the manager's own order, which the tests rely on to be the order of creation.
std::vector<int> ActiveIds(const EntityManager& manager)
{
    std::vector<int> ids;
    for (Entity e : manager.GetActiveEntities())
        ids.push_back(e.Id);
    return ids;
}

// Records, per store, which entities lost a component and in which order the stores were told.
class RecordingStore : public ComponentManager<RecordingStore>
{
  public:
    // The capacity equals the entity limit, so the store cannot run full before the manager does.
    // The tag marks this store's entries in the shared log.
    RecordingStore(Scene& scene, int tag, std::vector<std::pair<int, int>>& log)
        : ComponentManager(scene, Config::MAX_ENTITIES), mTag(tag), mLog(log)
    {
    }

  protected:
    // Looks the owner up by index inside the hook, so the owner entry must still be intact when
    // the hook runs.
    void OnComponentDestroyed(Index index) override { mLog.push_back({mTag, GetOwner(index).Id}); }

  private:
    int mTag;
    std::vector<std::pair<int, int>>& mLog;
};

// A second store type, so two stores of distinct types can coexist in one scene.
class OtherRecordingStore : public ComponentManager<OtherRecordingStore>
{
  public:
    OtherRecordingStore(Scene& scene, std::vector<std::pair<int, int>>& log)
        : ComponentManager(scene, Config::MAX_ENTITIES), mLog(log)
    {
    }

  protected:
    // The tag is fixed at 2, so a RecordingStore sharing the log needs another tag; the tests pass
    // 1.
    void OnComponentDestroyed(Index index) override { mLog.push_back({2, GetOwner(index).Id}); }

  private:
    std::vector<std::pair<int, int>>& mLog;
};
} // namespace

TEST(EntityManager, FreshManagerHandsOutEveryIdInOrderThenInvalid)
{
    EntityManager manager;
    std::vector<int> expected;
    expected.reserve(Config::MAX_ENTITIES);
    for (int i = 0; i < Config::MAX_ENTITIES; ++i)
        expected.push_back(i);
    EXPECT_EQ(CreateIds(manager, Config::MAX_ENTITIES), expected);
    EXPECT_EQ(ActiveIds(manager), expected);
    EXPECT_EQ(manager.GetAvailableEntityCount(), 0);

    // A failed creation must leave no trace: the free count stays at 0 instead of going negative,
    // and the active list does not grow.
    EXPECT_FALSE(manager.CreateEntity().IsValid());
    EXPECT_EQ(manager.GetAvailableEntityCount(), 0);
    EXPECT_EQ(manager.GetActiveEntities().size(), std::size_t(Config::MAX_ENTITIES));
}

TEST(EntityManager, FreedIdsOfAFullManagerComeBackFirstInFirstOut)
{
    EntityManager manager;
    CreateIds(manager, Config::MAX_ENTITIES);
    // With every id in use the free queue is empty, so these two ids are all it holds. 5 was freed
    // first and returns first; a stack or a lowest-id-first rule would give 2.
    manager.DestroyEntity(Entity{5});
    manager.DestroyEntity(Entity{2});
    EXPECT_EQ(manager.CreateEntity().Id, 5);
    EXPECT_EQ(manager.CreateEntity().Id, 2);
    EXPECT_FALSE(manager.CreateEntity().IsValid());
}

TEST(EntityManager, FreedIdWaitsBehindEveryIdAheadOfIt)
{
    EntityManager manager;
    CreateIds(manager, 3); // 0, 1, 2
    manager.DestroyEntity(Entity{1});
    EXPECT_EQ(ActiveIds(manager), (std::vector<int>{0, 2}));

    // 3..63 are ahead of the freed 1 in the list, so 1 comes back last.
    const std::vector<int> next = CreateIds(manager, Config::MAX_ENTITIES - 2);
    // Two entities are live, so 62 ids are free. The first 61 are 3 to 63, which puts 63 at
    // position 60 and the reused 1 at position 61.
    EXPECT_EQ(next.front(), 3);
    EXPECT_EQ(next[next.size() - 2], Config::MAX_ENTITIES - 1);
    EXPECT_EQ(next.back(), 1);
    EXPECT_FALSE(manager.CreateEntity().IsValid());
}

TEST(EntityManager, EmptiedAndRefilledManagerKeepsTheDestructionOrder)
{
    EntityManager manager;
    CreateIds(manager, Config::MAX_ENTITIES);
    // Destroy in an arbitrary order down to zero live entities and refill: ids return in that order.
    std::vector<int> order;
    order.reserve(Config::MAX_ENTITIES);
    // The sequence starts 11, 48, 21. A permutation is needed because destroying an id twice
    // aborts and skipping one would leave an entity alive.
    for (int i = 0; i < Config::MAX_ENTITIES; ++i)
        order.push_back((i * 37 + 11) % Config::MAX_ENTITIES); // 37 is coprime with 64: a permutation
    for (int id : order)
        manager.DestroyEntity(Entity{id});
    EXPECT_EQ(manager.GetAvailableEntityCount(), Config::MAX_ENTITIES);
    EXPECT_TRUE(manager.GetActiveEntities().empty());
    EXPECT_EQ(CreateIds(manager, Config::MAX_ENTITIES), order);
}

TEST(EntityManager, DestroyAllEntitiesGoesOldestFirstAndEachStoreHearsEachEntityOnce)
{
    Scene scene;
    EntityManager& manager = scene.GetEntityManager();
    std::vector<std::pair<int, int>> log;
    // The log expected below lists tag 1 before tag 2 because this store is constructed first.
    auto& first = scene.AddComponent(std::make_unique<RecordingStore>(scene, 1, log));
    auto& second = scene.AddComponent(std::make_unique<OtherRecordingStore>(scene, log));

    // Arrange for the live entities to have been created as 3, 7, 1.
    CreateIds(manager, Config::MAX_ENTITIES);
    // Freeing these while the manager is full puts them at the head of the queue, ahead of the
    // other 61. The live order 3, 7, 1 then differs from id order, so oldest first can be told
    // apart from lowest id first.
    for (int id : {3, 7, 1})
        manager.DestroyEntity(Entity{id});
    for (int id = 0; id < Config::MAX_ENTITIES; ++id)
    {
        // These three are already destroyed, and a second destroy would abort.
        if (id != 3 && id != 7 && id != 1)
            manager.DestroyEntity(Entity{id});
    }
    EXPECT_EQ(CreateIds(manager, 3), (std::vector<int>{3, 7, 1}));
    for (Entity e : manager.GetActiveEntities())
    {
        first.CreateComponent(e);
        second.CreateComponent(e);
    }

    std::vector<int> announced;
    engine::EventConnections listening;
    listening += manager.OnEntityWillDestroy.Add([&](Entity e) { announced.push_back(e.Id); });
    // Drops anything logged during setup, so the comparison covers DestroyAllEntities alone.
    log.clear();
    manager.DestroyAllEntities();

    EXPECT_EQ(announced, (std::vector<int>{3, 7, 1}));
    // Stores hear in construction order, once per entity each.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {1, 7}, {2, 7}, {1, 1}, {2, 1}}));
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_TRUE(manager.GetActiveEntities().empty());
    EXPECT_EQ(manager.GetAvailableEntityCount(), Config::MAX_ENTITIES);
}

TEST(EntityManager, DestroyAllEntitiesSkipsAnEntityThatAListenerAlreadyDestroyed)
{
    EntityManager manager;
    CreateIds(manager, 3); // 0, 1, 2
    std::vector<int> announced;
    // Destroying 0 takes 2 down with it; the snapshot still lists 2, which must not be destroyed twice.
    engine::EventConnections listening;
    // The listener destroys another entity while DestroyAllEntities is still running, so the
    // manager has to cope with re-entry from its own event.
    listening += manager.OnEntityWillDestroy.Add(
        [&](Entity e)
        {
            announced.push_back(e.Id);
            if (e.Id == 0)
                manager.DestroyEntity(Entity{2});
        });
    manager.DestroyAllEntities();
    // 0 is announced, the nested call announces 2, then the loop goes on to 1 and passes over 2,
    // which is no longer live.
    EXPECT_EQ(announced, (std::vector<int>{0, 2, 1}));
    // Freeing 2 twice would queue it twice. The exact free count and the failing creation after 64
    // successes rule that out.
    EXPECT_EQ(manager.GetAvailableEntityCount(), Config::MAX_ENTITIES);
    EXPECT_EQ(CreateIds(manager, Config::MAX_ENTITIES).size(), std::size_t(Config::MAX_ENTITIES));
    EXPECT_FALSE(manager.CreateEntity().IsValid());
}

TEST(EntityManagerDeathTest, DestroyingAnEntityTwiceFailsLoudly)
{
    EntityManager manager;
    const Entity e = manager.CreateEntity();
    manager.DestroyEntity(e);
    // The death assertion runs its statement in a child process, so the manager in this process is
    // unchanged for the next check.
    EXPECT_DEATH(manager.DestroyEntity(e), "not live");
    EXPECT_DEATH(manager.DestroyEntity(Entity::Invalid()), "not live");
}

TEST(Entity, ValidityAndComparison)
{
    EXPECT_FALSE(Entity::Invalid().IsValid());
    // A default entity must be invalid because 0 is a real id, so zero cannot serve as the marker
    // for none.
    EXPECT_FALSE(Entity{}.IsValid());
    EXPECT_EQ(Entity::Invalid().Id, Entity::INVALID_ENTITY);
    EXPECT_TRUE(Entity{0}.IsValid());
    EXPECT_EQ(Entity{4}, Entity{4});
    EXPECT_NE(Entity{4}, Entity{5});
}

TEST(EntityManager, StoresHearInConstructionOrderWhateverOrderTheComponentsWereAddedIn)
{
    Scene scene;
    EntityManager& manager = scene.GetEntityManager();
    std::vector<std::pair<int, int>> log;
    auto& first = scene.AddComponent(std::make_unique<RecordingStore>(scene, 1, log));
    auto& second = scene.AddComponent(std::make_unique<OtherRecordingStore>(scene, log));
    const Entity a = manager.CreateEntity(), b = manager.CreateEntity(), bare = manager.CreateEntity();
    // Entity a enters the second store before the first, yet the log must still name store 1
    // first.
    second.CreateComponent(a);
    first.CreateComponent(a);
    second.CreateComponent(b);

    manager.DestroyEntity(bare); // in no store: nobody hears of it
    manager.DestroyEntity(a);
    manager.DestroyEntity(b);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, a.Id}, {2, a.Id}, {2, b.Id}}));
    // A removed component is no longer reported when its entity goes.
    const Entity c = manager.CreateEntity();
    first.CreateComponent(c);
    first.DestroyComponent(c);
    // Clears whatever the explicit removal logged, so an entry found afterwards could only come
    // from destroying the entity.
    log.clear();
    manager.DestroyEntity(c);
    EXPECT_TRUE(log.empty());
}

TEST(EntityManager, AStoreThatIsGoneIsNotToldAndItsPlaceServesTheNextStore)
{
    Scene scene;
    EntityManager& manager = scene.GetEntityManager();
    std::vector<std::pair<int, int>> log;
    const Entity e = manager.CreateEntity();
    {
        // This store lives on the stack and is destroyed while e is still alive and still has a
        // component in it. That is the state in which a stale registration would lead to a call on
        // a dead object.
        RecordingStore shortLived(scene, 1, log);
        shortLived.CreateComponent(e);
    }
    OtherRecordingStore next(scene, log);
    manager.DestroyEntity(e); // the first store's bit was cleared with it: nothing is called on it
    EXPECT_TRUE(log.empty());
    const Entity f = manager.CreateEntity();
    next.CreateComponent(f);
    manager.DestroyEntity(f);
    // The entry with tag 2 shows that the later store is properly connected, and not merely silent
    // like the one before it.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, f.Id}}));
}

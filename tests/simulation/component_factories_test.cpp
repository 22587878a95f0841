// Every pure-data store: its capacity, the defaults a new component gets even in a reused slot, a
// swap-remove that carries every field along, and its entry in the factory map.

#include "simulation/component_factories.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "simulation/blink_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/facing_component.h"
#include "simulation/index_component.h"
#include "simulation/input_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/line_filler_component.h"
#include "simulation/movement_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"
#include "simulation/player_component.h"
#include "simulation/projectile_component.h"
#include "simulation/projectile_spawner_component.h"
#include "simulation/reappearance_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"
#include "simulation/steps_sound_component.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace loopway;
using engine::Vec2;

namespace
{
// A distinct value per seed for every field type the stores use.
template <typename T> T Seeded(int seed)
{
    if constexpr (std::is_same_v<T, float>)
        return float(seed) * 1.25f + 0.5f;
    else if constexpr (std::is_same_v<T, int>)
        return seed * 3 + 1;
    else if constexpr (std::is_same_v<T, bool>)
        return seed % 2 == 0;
    else if constexpr (std::is_same_v<T, Entity>)
        return Entity{seed + 10};
    else if constexpr (std::is_same_v<T, EntityType>)
        return EntityType(seed % ENTITY_TYPE_COUNT);
    else if constexpr (std::is_same_v<T, Facing>)
        return Facing(seed % 2);
    else if constexpr (std::is_same_v<T, JumpInfo>)
        return JumpInfo(seed % 8);
    else if constexpr (std::is_same_v<T, BlinkInterval>)
        return BlinkInterval{float(seed) * 0.1f, float(seed) * 0.3f};
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(float(seed), -float(seed));
}

template <typename Tuple> void WriteSeeded(Tuple fields, int seed)
{
    std::apply([seed](auto&... field)
               { ((field = Seeded<std::remove_cvref_t<decltype(field)>>(seed)), ...); },
               fields);
}

template <typename Tuple> auto SeededValues(int seed)
{
    return std::apply([seed](const auto&... field)
                      { return std::make_tuple(Seeded<std::remove_cvref_t<decltype(field)>>(seed)...); },
                      Tuple{});
}

// Per store: the capacity of the store table, every field of one component, and its On-create values.
template <typename S> struct StoreCase;

template <> struct StoreCase<PlayerComponent>
{
    static constexpr int CAPACITY = 1;
    static auto Fields(PlayerComponent&, PlayerComponent::Index) { return std::tuple<>(); }
    static void ExpectDefaults(PlayerComponent&, PlayerComponent::Index) {}
};
template <> struct StoreCase<ReboundComponent>
{
    static constexpr int CAPACITY = 16;
    static auto Fields(ReboundComponent&, ReboundComponent::Index) { return std::tuple<>(); }
    static void ExpectDefaults(ReboundComponent&, ReboundComponent::Index) {}
};
template <> struct StoreCase<InputComponent>
{
    static constexpr int CAPACITY = 1;
    static auto Fields(InputComponent&, InputComponent::Index) { return std::tuple<>(); }
    static void ExpectDefaults(InputComponent&, InputComponent::Index) {}
};
template <> struct StoreCase<MovementComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(MovementComponent& s, MovementComponent::Index i)
    {
        return std::tie(s.mPerimeterVelocities[i]);
    }
    static void ExpectDefaults(MovementComponent& s, MovementComponent::Index i)
    {
        EXPECT_EQ(s.mPerimeterVelocities[i], 0.0f);
    }
};
template <> struct StoreCase<PhysicsComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(PhysicsComponent& s, PhysicsComponent::Index i)
    {
        return std::tie(s.mVerticalVelocities[i], s.mRaiseGravities[i], s.mFallGravities[i],
                        s.mIsGrounded[i]);
    }
    static void ExpectDefaults(PhysicsComponent& s, PhysicsComponent::Index i)
    {
        EXPECT_EQ(s.mVerticalVelocities[i], 0.0f);
        EXPECT_EQ(s.mRaiseGravities[i], 5.0f);
        EXPECT_EQ(s.mFallGravities[i], 5.0f);
        EXPECT_FALSE(s.mIsGrounded[i]);
    }
};
template <> struct StoreCase<FacingComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(FacingComponent& s, FacingComponent::Index i) { return std::tie(s.mFacings[i]); }
    static void ExpectDefaults(FacingComponent& s, FacingComponent::Index i)
    {
        EXPECT_EQ(s.mFacings[i], Facing::INWARDS);
    }
};
template <> struct StoreCase<KillComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(KillComponent& s, KillComponent::Index i) { return std::tie(s.mEntityTypes[i]); }
    static void ExpectDefaults(KillComponent&, KillComponent::Index) {}
};
template <> struct StoreCase<JumpComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(JumpComponent& s, JumpComponent::Index i)
    {
        return std::tie(s.mJumpInfo[i], s.mJumpVelocity[i], s.mJumpTerminationVelocity[i],
                        s.mJumpSpeedIncreaseFactor[i]);
    }
    static void ExpectDefaults(JumpComponent& s, JumpComponent::Index i)
    {
        EXPECT_EQ(s.mJumpInfo[i], JumpInfo::None);
        EXPECT_EQ(s.mJumpVelocity[i], 2.0f);
        EXPECT_EQ(s.mJumpTerminationVelocity[i], 0.0f);
        EXPECT_EQ(s.mJumpSpeedIncreaseFactor[i], 1.0f);
    }
};
template <> struct StoreCase<NpcInputComponent>
{
    static constexpr int CAPACITY = 16;
    static auto Fields(NpcInputComponent& s, NpcInputComponent::Index i)
    {
        return std::tie(s.mTimeSinceGrounding[i], s.mJumpDelayInterval[i], s.mWasGrounded[i]);
    }
    static void ExpectDefaults(NpcInputComponent& s, NpcInputComponent::Index i)
    {
        EXPECT_EQ(s.mTimeSinceGrounding[i], 0.0f);
        EXPECT_EQ(s.mJumpDelayInterval[i], 0.0f);
        EXPECT_TRUE(s.mWasGrounded[i]);
    }
};
template <> struct StoreCase<LineFillerComponent>
{
    static constexpr int CAPACITY = 1;
    static auto Fields(LineFillerComponent& s, LineFillerComponent::Index i)
    {
        return std::tie(s.mLastPositions[i]);
    }
    static void ExpectDefaults(LineFillerComponent&, LineFillerComponent::Index) {}
};
template <> struct StoreCase<EntityLifetimeComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(EntityLifetimeComponent& s, EntityLifetimeComponent::Index i)
    {
        return std::tie(s.mLifetimeRemaining[i]);
    }
    static void ExpectDefaults(EntityLifetimeComponent&, EntityLifetimeComponent::Index) {}
};
template <> struct StoreCase<SpawnerComponent>
{
    static constexpr int CAPACITY = 16;
    static auto Fields(SpawnerComponent& s, SpawnerComponent::Index i)
    {
        return std::tie(s.mRemainingAppearanceDelay[i], s.mRemainingWarningDelay[i],
                        s.mDefinitionEntities[i]);
    }
    static void ExpectDefaults(SpawnerComponent&, SpawnerComponent::Index) {}
};
template <> struct StoreCase<ReappearanceComponent>
{
    static constexpr int CAPACITY = 16;
    static auto Fields(ReappearanceComponent& s, ReappearanceComponent::Index i)
    {
        return std::tie(s.mLifetimeRemaining[i], s.mDefinitionEntities[i]);
    }
    static void ExpectDefaults(ReappearanceComponent&, ReappearanceComponent::Index) {}
};
template <> struct StoreCase<BlinkComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(BlinkComponent& s, BlinkComponent::Index i)
    {
        return std::tie(s.mTime[i], s.mBlinkIntervals[i]);
    }
    static void ExpectDefaults(BlinkComponent& s, BlinkComponent::Index i)
    {
        EXPECT_EQ(s.mTime[i], 0.0f);
        EXPECT_EQ(s.mBlinkIntervals[i], (BlinkInterval{0.5f, 0.5f}));
    }
};
template <> struct StoreCase<ProjectileComponent>
{
    static constexpr int CAPACITY = 32;
    static auto Fields(ProjectileComponent& s, ProjectileComponent::Index i)
    {
        return std::tie(s.mVelocities[i]);
    }
    static void ExpectDefaults(ProjectileComponent& s, ProjectileComponent::Index i)
    {
        EXPECT_EQ(s.mVelocities[i], 0.0f);
    }
};
template <> struct StoreCase<ProjectileSpawnerComponent>
{
    static constexpr int CAPACITY = 16;
    static auto Fields(ProjectileSpawnerComponent& s, ProjectileSpawnerComponent::Index i)
    {
        return std::tie(s.mTimeSinceLastSpawn[i], s.mSpawnInterval[i], s.mProjectileVelocity[i],
                        s.mProjectileScale[i]);
    }
    static void ExpectDefaults(ProjectileSpawnerComponent& s, ProjectileSpawnerComponent::Index i)
    {
        EXPECT_EQ(s.mTimeSinceLastSpawn[i], 0.0f);
        EXPECT_EQ(s.mSpawnInterval[i], 1.0f);
    }
};
template <> struct StoreCase<StepsSoundComponent>
{
    static constexpr int CAPACITY = 1;
    static auto Fields(StepsSoundComponent& s, StepsSoundComponent::Index i)
    {
        return std::tie(s.mLastPositions[i]);
    }
    static void ExpectDefaults(StepsSoundComponent&, StepsSoundComponent::Index) {}
};
template <> struct StoreCase<IndexComponent>
{
    static constexpr int CAPACITY = 64;
    static auto Fields(IndexComponent& s, IndexComponent::Index i) { return std::tie(s.mIndices[i]); }
    static void ExpectDefaults(IndexComponent& s, IndexComponent::Index i) { EXPECT_EQ(s.mIndices[i], -1); }
};

template <typename S> class StoreTest : public ::testing::Test
{
  protected:
    using Case = StoreCase<S>;
    using Index = typename S::Index;
    using Values = decltype(std::apply([](auto&... f) { return std::make_tuple(f...); },
                                       Case::Fields(std::declval<S&>(), Index{0})));

    void SetUp() override { RegisterAllComponentFactories(); }

    Entity NewEntity() { return scene.GetEntityManager().CreateEntity(); }
    Values Read(Entity e) { return Case::Fields(store, store.GetComponentIndex(e)); }

    Scene scene;
    S& store = scene.AddComponent(std::make_unique<S>(scene));
};

using Stores =
    ::testing::Types<PlayerComponent, MovementComponent, PhysicsComponent, FacingComponent, KillComponent,
                     ReboundComponent, JumpComponent, InputComponent, NpcInputComponent, LineFillerComponent,
                     EntityLifetimeComponent, SpawnerComponent, ReappearanceComponent, BlinkComponent,
                     ProjectileComponent, ProjectileSpawnerComponent, StepsSoundComponent, IndexComponent>;
TYPED_TEST_SUITE(StoreTest, Stores);
} // namespace

TYPED_TEST(StoreTest, HoldsExactlyItsCapacity)
{
    EXPECT_EQ(this->store.GetCapacity(), TestFixture::Case::CAPACITY);
    for (int i = 0; i < TestFixture::Case::CAPACITY; ++i)
        EXPECT_TRUE(this->store.CreateComponent(this->NewEntity()).IsValid());
    // A store as large as the entity pool can never be overfilled: there is no 65th entity.
    if (TestFixture::Case::CAPACITY < Config::MAX_ENTITIES)
    {
        EXPECT_FALSE(this->store.CreateComponent(this->NewEntity()).IsValid());
    }
    EXPECT_EQ(this->store.GetCount(), TestFixture::Case::CAPACITY);
}

TYPED_TEST(StoreTest, NewComponentInAReusedSlotGetsTheDefaults)
{
    const Entity first = this->NewEntity();
    const auto index = this->store.CreateComponent(first);
    WriteSeeded(TestFixture::Case::Fields(this->store, index), 3);
    this->store.DestroyComponent(first);

    const auto reused = this->store.CreateComponent(this->NewEntity());
    ASSERT_EQ(reused, index);
    TestFixture::Case::ExpectDefaults(this->store, reused);
}

TYPED_TEST(StoreTest, SwapRemoveCarriesEveryField)
{
    using StoredValues = typename TestFixture::Values;
    if constexpr (TestFixture::Case::CAPACITY < 3)
    {
        // Single-slot stores never move; a destroyed component just empties the store.
        const Entity only = this->NewEntity();
        this->store.CreateComponent(only);
        this->store.DestroyComponent(only);
        EXPECT_EQ(this->store.GetCount(), 0);
    }
    else
    {
        const Entity a = this->NewEntity();
        const Entity b = this->NewEntity();
        const Entity c = this->NewEntity();
        // Seeds 1 and 4 differ in every field type (also parity, for the bools and two-value enums).
        const std::pair<Entity, int> seeded[] = {{a, 1}, {b, 2}, {c, 4}};
        for (auto [e, seed] : seeded)
            WriteSeeded(TestFixture::Case::Fields(this->store, this->store.CreateComponent(e)), seed);

        this->store.DestroyComponent(a); // c moves from index 2 into index 0
        ASSERT_EQ(this->store.GetComponentIndex(c).Id, 0);
        EXPECT_TRUE(this->Read(c) == SeededValues<StoredValues>(4));
        EXPECT_TRUE(this->Read(b) == SeededValues<StoredValues>(2));
    }
}

TYPED_TEST(StoreTest, IsInTheFactoryMap)
{
    EXPECT_TRUE(EntityUtils::HasComponentFactory(TypeId::Of<TypeParam>()));
    const Entity e = EntityUtils::CreateEntityWithComponents(this->scene, {TypeId::Of<TypeParam>()});
    ASSERT_TRUE(e.IsValid());
    EXPECT_TRUE(this->store.HasComponent(e));
}

TEST(JumpInfoFlags, CombineAndTest)
{
    JumpInfo info = JumpInfo::None;
    info |= JumpInfo::IsRequested;
    info = WithFlag(info, JumpInfo::IsAllowed, true);
    EXPECT_TRUE(HasFlag(info, JumpInfo::IsRequested));
    EXPECT_TRUE(HasFlag(info, JumpInfo::IsAllowed));
    EXPECT_FALSE(HasFlag(info, JumpInfo::WasRequested));
    EXPECT_EQ(std::int32_t(info), 3);
    info = WithFlag(info, JumpInfo::IsRequested, false);
    EXPECT_EQ(info, JumpInfo::IsAllowed);
    info &= ~JumpInfo::IsAllowed;
    EXPECT_EQ(info, JumpInfo::None);
}

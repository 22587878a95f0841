/*
 * Tests small presentation components in a bare World, with no canvas or game state. The trail,
 * the rotator and the coin burst are driven by whole world frames, so their updates run as the
 * engine calls them, and the results are compared with values worked out by hand. The animation
 * relays are static and shared by the whole process, so that test has to remove its listeners
 * before it ends.
 */
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail.h"
#include "engine/anim/trail_renderer.h"
#include "engine/scene/world.h"
#include "ui/presentation/animation_event_relays.h"
#include "ui/presentation/coin_particle_system.h"
#include "ui/presentation/rotator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway;
using namespace loopway::engine;

TEST(TrailTest, TheTrailStartsCleanOnceItsFirstFrameHasEnded)
{
    World world;
    SceneObject& templ = world.CreateTemplate("Figure");
    // The template's renderer starts disabled. The Trail component beside it enables it after the
    // first frame.
    templ.AddComponent<TrailRenderer>().SetEnabled(false);
    templ.AddComponent<engine::Trail>();
    SceneObject& figure = world.Instantiate(templ);
    auto& trail = *figure.GetComponent<TrailRenderer>();
    // If this point were kept, the trail would draw a long streak from (1000, 1000) to the
    // figure's real place. Both early samples must be gone when the renderer is enabled.
    trail.Sample({1000, 1000}, 0); // where it was created, out of sight
    trail.Sample({1, 0}, 0);       // where the first frame puts it
    EXPECT_FALSE(trail.IsEnabled());
    world.RunFrame(1.0f / 120.0f);
    EXPECT_TRUE(trail.IsEnabled());
    EXPECT_EQ(trail.PointCount(), 0);
}

TEST(RotatorTest, TurnsByItsRateTimesTheFrameTime)
{
    World world;
    auto& rotator = world.CreateObject("Shine").AddComponent<Rotator>();
    rotator.mAngularVelocity = 90;
    for (int i = 0; i < 60; ++i)
        world.RunFrame(1.0f / 120.0f);
    // 60 frames of 1/120 s make half a second, and 90 degrees per second times 0.5 is 45.
    EXPECT_NEAR(rotator.GetTransform().LocalRotation(), 45, 1e-3f);
}

TEST(CoinParticleSystemTest, AimsItsUpAxisAtTheTargetAndSpeedsCoinsToArriveAtTheEndOfLife)
{
    World world;
    SceneObject& target = world.CreateObject("Counter");
    // At (4, 3) the target is 5 world units away, which keeps the numbers below simple.
    target.GetTransform().SetLocalPosition({4, 3, 0});
    SceneObject& burst = world.CreateObject("Coins");
    burst.GetTransform().SetLocalScale({2, 2});
    ParticleSettings s;
    s.LifetimeMin = s.LifetimeMax = 0.5f;
    // Without a burst of its own at the start, the emitter's particle 0 is the coin the test
    // emits.
    s.EmitOnStart = false;
    auto& emitter = burst.AddComponent<ParticleEmitter>(s);
    auto& coins = burst.AddComponent<CoinParticleSystem>();
    coins.mTarget = &target.GetTransform();
    coins.mParticleSystem = &emitter;
    world.RunFrame(1.0f / 120.0f);

    // atan2 measures from the x axis, but the burst aims its up axis, hence the 90 degrees less:
    // 36.87 - 90 = -53.13.
    EXPECT_NEAR(burst.GetTransform().WorldRotation(), std::atan2(3.0f, 4.0f) * RAD_TO_DEG - 90, 1e-3f);
    // Speed is in local units. At scale 2 the 5 world units are 2.5 local ones, covered in 0.5 s,
    // so 5 per second.
    EXPECT_NEAR(emitter.Settings().SpeedMin, (5.0f / 2.0f) / 0.5f, 1e-4f);
    // A coin emitted now covers the distance in its life: local distance × scale = 5 world units.
    emitter.Emit(1);
    // 50 steps of 0.0099 s make 0.495 s, just short of the 0.5 s life, so the coin still exists.
    // It has gone 4.95 of 5 units, to about (3.96, 2.97), within the tolerance.
    for (int i = 0; i < 50; ++i)
        emitter.Simulate(0.0099f);
    Vec2 world2 = burst.GetTransform().TransformPoint(emitter.ParticleAt(0).Position);
    EXPECT_NEAR(world2.x, 4, 0.05f);
    EXPECT_NEAR(world2.y, 3, 0.05f);
}

TEST(AnimationRelayTest, RelaysWithoutListenersDoNothingAndEachSubscriptionIsCalled)
{
    AnimationCompletionEvent::NotifyAnimationComplete();
    ChestOpenAnimationEvent::NotifyChestOpened();

    int completions = 0, chests = 0;
    auto count = [&] { ++completions; };
    // The same callable is added twice and each Add returns its own handle, so both have to be
    // removed.
    EventHandle a = AnimationCompletionEvent::OnAnimationComplete.Add(count);
    EventHandle b = AnimationCompletionEvent::OnAnimationComplete.Add(count);
    EventHandle c = ChestOpenAnimationEvent::OnChestOpenAnimation.Add([&] { ++chests; });

    // Through the notifiers, as the animation events call them.
    World world;
    SceneObject& obj = world.CreateObject("Animated");
    auto& death = obj.AddComponent<AnimationCompletionNotifier>();
    auto& chest = obj.AddComponent<ChestOpenNotifier>();
    death.OnAnimationEvent(AnimationCompletionNotifier::EVENT_NAME);
    death.OnAnimationEvent(ChestOpenNotifier::EVENT_NAME); // not its marker
    chest.OnAnimationEvent(ChestOpenNotifier::EVENT_NAME);
    EXPECT_EQ(completions, 2) << "a listener added twice is called twice";
    EXPECT_EQ(chests, 1);

    // The events are static and the listeners refer to local counters, so a listener left behind
    // would write to dead variables when a later test raises the event.
    AnimationCompletionEvent::OnAnimationComplete.Remove(a);
    AnimationCompletionEvent::OnAnimationComplete.Remove(b);
    ChestOpenAnimationEvent::OnChestOpenAnimation.Remove(c);
    AnimationCompletionEvent::NotifyAnimationComplete();
    EXPECT_EQ(completions, 2);
}

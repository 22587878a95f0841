/*
 * Tests the particle emitter: a fixed pool filled by bursts, by explicit Emit calls and by a
 * steady rate as simulated time passes. Particles free their place when their lifetime ends, and
 * emission can be switched off without cutting off those already alive. Velocities are kept in the
 * emitter's own frame or in world space, depending on the settings.
 */
#include "engine/anim/particle_emitter.h"

#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;

namespace
{
// Equal minimum and maximum lifetimes remove chance from the counts. The burst of 40 exceeds the
// pool of 16 on purpose of the overflow check.
ParticleSettings Settings()
{
    ParticleSettings s;
    s.MaxParticles = 16;
    s.Rate = 100;
    s.LifetimeMin = s.LifetimeMax = 0.5f;
    s.SpeedMin = s.SpeedMax = 1;
    s.Burst = 40;
    return s;
}
} // namespace

TEST(ParticleEmitterTest, ThePoolNeverGrowsAndEmissionFollowsItsSwitch)
{
    World world;
    auto& emitter = world.CreateObject("Dust").AddComponent<ParticleEmitter>(Settings());
    EXPECT_EQ(emitter.Capacity(), 16);

    emitter.Play(); // a burst bigger than the pool fills it and drops the rest
    EXPECT_EQ(emitter.AliveCount(), 16);
    // Covers one second, twice a particle's lifetime, so places are freed and refilled while the
    // limit must hold.
    for (int i = 0; i < 100; ++i)
        emitter.Simulate(0.01f);
    EXPECT_LE(emitter.AliveCount(), 16);
    EXPECT_EQ(emitter.Capacity(), 16);

    emitter.SetEmissionEnabled(false);
    emitter.Simulate(0.49f); // the burst's particles live on a little ...
    emitter.Simulate(0.02f); // ... and are gone once every life has passed
    EXPECT_EQ(emitter.AliveCount(), 0);
    emitter.Simulate(1.0f);
    EXPECT_EQ(emitter.AliveCount(), 0) << "no emission while switched off";

    emitter.SetEmissionEnabled(true);
    // 0.05 seconds at 100 per second gives 5. A repeated burst would have filled the pool to 16.
    emitter.Simulate(0.05f); // 100 per second
    EXPECT_EQ(emitter.AliveCount(), 5);
}

TEST(ParticleEmitterTest, ParticlesLeaveAlongLocalUpAndTheSameSeedRepeatsARun)
{
    World world;
    ParticleSettings s = Settings();
    // Spread and a speed range bring chance into play, without which equal velocities would say
    // nothing about the seed. 20 degrees is narrow enough to keep the direction along up.
    s.SpreadDegrees = 20;
    s.SpeedMin = 0.5f;
    // Leaves the explicit Emit calls as the only source of particles.
    s.EmitOnStart = false;
    SceneObject& obj = world.CreateObject("Coins");
    obj.GetTransform().SetLocalRotation(-90); // local +y now points along world +x
    auto& a = obj.AddComponent<ParticleEmitter>(s);
    auto& b = obj.AddComponent<ParticleEmitter>(s);
    a.SetSeed(7);
    b.SetSeed(7);
    a.Emit(8);
    b.Emit(8);
    for (int i = 0; i < 8; ++i)
    {
        const auto& p = a.ParticleAt(i);
        EXPECT_GT(p.Velocity.y, 0) << "local space: velocity in the emitter's own frame, along +y";
        EXPECT_EQ(p.Velocity, b.ParticleAt(i).Velocity);
    }

    s.Space = SimulationSpace::World;
    auto& w = obj.AddComponent<ParticleEmitter>(s);
    // No seed is set here, so only the direction is checked and not exact values.
    w.Emit(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(w.ParticleAt(i).Velocity.x, 0) << "world space: turned by the object's rotation";
}

TEST(ParticleEmitterTest, ACloneStartsEmptyWithTheTemplatesSettings)
{
    World world;
    SceneObject& templ = world.CreateTemplate("Puff");
    // Gives the template live particles, so the clone's count of 0 shows that they are not carried
    // over.
    templ.AddComponent<ParticleEmitter>(Settings()).Emit(3);
    SceneObject& clone = world.Instantiate(templ);
    auto* e = clone.GetComponent<ParticleEmitter>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->AliveCount(), 0);
    EXPECT_EQ(e->Capacity(), 16);
    EXPECT_TRUE(e->IsEmissionEnabled());
}

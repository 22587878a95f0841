/*
 * Runs a fixed pool whose live particles are packed at the front, in [0, mAlive). Spawn fills the
 * slot at mAlive, and Step ages and moves the live ones, closes gaps left by the dead, then emits
 * new ones. Draw first works out from the frame counter how many steps are due, runs them, and
 * then paints. The simulation space decides whether the emitter's matrix is applied once at birth
 * or at every draw.
 */
#include "engine/anim/particle_emitter.h"

#include "engine/core/time.h"
#include "engine/render/renderer_2d.h"
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
std::uint32_t NextStreamSeed()
{
    // splitmix32 over a creation counter: distinct, well-mixed streams in a fixed order.
    static std::uint32_t counter = 0;
    std::uint32_t z = (++counter) * 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    // Zero is replaced because the xorshift in NextFloat would stay at zero for good.
    return z ? z : 1u;
}
} // namespace

ParticleEmitter::ParticleEmitter(const ParticleSettings& settings) : mRandom(NextStreamSeed())
{
    SetSettings(settings);
}

// Only the pool's size is taken from the source, not its particles. Emission follows EmitOnStart,
// even if the source has since been switched on or off.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Cloneable(other), mSettings(other.mSettings), mParticles(other.mParticles.size()),
      mEmitting(other.mSettings.EmitOnStart), mRandom(NextStreamSeed()), mSprite(other.mSprite)
{
}

void ParticleEmitter::SetSettings(const ParticleSettings& settings)
{
    mSettings = settings;
    // A negative count would become a huge size in the conversion below; with 0 the pool simply
    // drops every particle.
    mSettings.MaxParticles = std::max(0, settings.MaxParticles);
    mParticles.assign(std::size_t(mSettings.MaxParticles), Particle{});
    mAlive = 0;
    mEmitDebt = 0;
    mEmitting = mSettings.EmitOnStart;
}

void ParticleEmitter::SetSeed(std::uint32_t seed)
{
    mRandom = seed ? seed : 1u;
}

float ParticleEmitter::NextFloat(float min, float max)
{
    // xorshift32: tiny state, good enough for the look of dust.
    mRandom ^= mRandom << 13;
    mRandom ^= mRandom >> 17;
    mRandom ^= mRandom << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 lets unit reach both 0 and 1.
    float unit = float(mRandom >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * unit;
}

void ParticleEmitter::Play()
{
    mEmitting = true;
    Emit(mSettings.Burst);
}

void ParticleEmitter::Emit(int count)
{
    const Affine2D emitterWorld = GetTransform().LocalToWorld();
    for (int i = 0; i < count && mAlive < Capacity(); ++i)
        Spawn(emitterWorld);
}

void ParticleEmitter::Spawn(const Affine2D& emitterWorld)
{
    if (mAlive >= Capacity())
        return; // full: drop it
    Particle& p = mParticles[std::size_t(mAlive++)];
    float angle = NextFloat(-mSettings.SpreadDegrees, mSettings.SpreadDegrees) * DEG_TO_RAD;
    Vec2 direction{-std::sin(angle), std::cos(angle)}; // local +y turned by angle
    // The square root spreads starts evenly over the disc's area: a draw of 0.25 gives half the
    // radius, and that inner disc holds a quarter of the area.
    float r = mSettings.ShapeRadius * std::sqrt(NextFloat(0, 1));
    float a = NextFloat(0, 2 * PI);
    Vec2 offset{r * std::cos(a), r * std::sin(a)};
    p.Velocity = direction * NextFloat(mSettings.SpeedMin, mSettings.SpeedMax);
    p.Position = offset;
    if (mSettings.Space == SimulationSpace::World)
    {
        p.Position = emitterWorld.Apply(offset);
        p.Velocity = emitterWorld.ApplyVector(p.Velocity);
    }
    p.Age = 0;
    // The floor keeps the age / lifetime division in Draw away from zero.
    p.Lifetime = std::max(1e-3f, NextFloat(mSettings.LifetimeMin, mSettings.LifetimeMax));
    p.Size = NextFloat(mSettings.SizeMin, mSettings.SizeMax);
    // Left in the world, a puff keeps the size the emitter's scale gave it when it was emitted, as
    // its position and speed do (a small figure kicks up small dust).
    if (mSettings.Space == SimulationSpace::World)
        p.Size *= std::sqrt(std::abs(emitterWorld.Determinant()));
    p.Tint = Lerp(mSettings.ColorMin, mSettings.ColorMax, NextFloat(0, 1));
}

void ParticleEmitter::Simulate(float dt)
{
    Step(dt, GetTransform().LocalToWorld());
}

void ParticleEmitter::Step(float dt, const Affine2D& emitterWorld)
{
    if (dt <= 0)
        return;
    // Age and move; the dead swap with the last alive.
    const float keep = std::max(0.0f, 1 - mSettings.Drag * dt);
    for (int i = 0; i < mAlive;)
    {
        Particle& p = mParticles[std::size_t(i)];
        p.Age += dt;
        if (p.Age >= p.Lifetime)
        {
            // The particle moved into slot i has not been stepped yet, so i stays put. With 5
            // alive and slot 1 dead, particle 4 moves to slot 1 and mAlive becomes 4.
            p = mParticles[std::size_t(--mAlive)];
            continue;
        }
        // Gravity is added before drag, so drag slows it too. With Drag 2 and dt 0.1, keep is 0.8.
        p.Velocity = (p.Velocity + mSettings.Gravity * dt) * keep;
        p.Position += p.Velocity * dt;
        ++i;
    }
    if (!mEmitting)
    {
        // Dropping the fraction means emission starts from nothing when it is switched on again.
        mEmitDebt = 0;
        return;
    }
    // The debt carries fractions between steps: Rate 10 and dt 0.25 add 2.5, so two particles
    // spawn and 0.5 remains.
    mEmitDebt += mSettings.Rate * dt;
    while (mEmitDebt >= 1)
    {
        // The debt is paid even when the pool is full, so dropped particles do not burst out
        // later.
        mEmitDebt -= 1;
        Spawn(emitterWorld);
    }
}

void ParticleEmitter::Draw(Renderer2D& renderer, const Affine2D& world)
{
    // Catch up on the ticks run since the last draw (none when drawn twice in one tick or paused).
    const std::uint64_t frame = Time::FrameCount();
    // The first draw only records the frame, so ticks from before it are not replayed.
    if (mCaughtUp && frame > mLastFrame)
    {
        // The cap is applied before narrowing to int. After 20 missed ticks, 8 are run and the
        // other 12 are forgotten.
        int ticks = int(std::min<std::uint64_t>(frame - mLastFrame, MAX_CATCH_UP_TICKS));
        for (int i = 0; i < ticks; ++i)
            Step(Time::DeltaTime(), world);
    }
    mCaughtUp = true;
    mLastFrame = frame;

    const Affine2D base = mSettings.Space == SimulationSpace::World ? Affine2D{} : world;
    const Color tint = GetColor();
    for (int i = 0; i < mAlive; ++i)
    {
        const Particle& p = mParticles[std::size_t(i)];
        float t = p.Age / p.Lifetime;
        // With EndSizeScale 0.5, a particle halfway through its life has 0.75 of its size.
        float size = p.Size * (1 + (mSettings.EndSizeScale - 1) * t);
        Color c = p.Tint * tint;
        c.a *= 1 + (mSettings.EndAlpha - 1) * t;
        if (size <= 0 || c.a <= 0)
            continue;
        if (mSprite)
        {
            renderer.SetTransform(base * Affine2D::FromTRS(p.Position, 0, {size, size}));
            mSprite->Draw(renderer, c);
        }
        else
        {
            renderer.SetTransform(base);
            renderer.FillCircle(p.Position, size * 0.5f, c);
        }
    }
    renderer.SetTransform(world);
}
} // namespace loopway::engine

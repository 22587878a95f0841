#pragma once
// ParticleEmitter: a renderer that emits, moves and draws small particles (dust, coins).
//
// The pool is fixed when the settings are given: a full pool drops new particles, nothing is
// allocated while it runs. The simulation steps in ticks: Draw catches up on the ticks run since the
// last draw (at most MAX_CATCH_UP_TICKS), and Simulate(dt) steps by hand (tests, previews).
// Particles draw from their own random stream, seeded by the order emitters are created, so that
// drawing never shifts the game's global random sequence and a seeded run stays reproducible.

#include "engine/render/renderer.h"
#include "engine/render/vector_sprite.h"

#include <cstdint>
#include <vector>

namespace loopway::engine
{
enum class SimulationSpace : std::uint8_t
{
    Local, // particles move with the emitter's object
    World, // particles stay where they were emitted
};

struct ParticleSettings
{
    int MaxParticles = 32;
    /// Particles per second while emission is on.
    float Rate = 10;
    /// Particles emitted at once by Play().
    int Burst = 0;
    float LifetimeMin = 1, LifetimeMax = 1; // seconds
    float SpeedMin = 1, SpeedMax = 1;       // units per second along the emission direction
    float SizeMin = 0.1f, SizeMax = 0.1f;   // diameter, in the emitter's units (World space too)
    float EndSizeScale = 1;                 // size multiplier reached at the end of a life
    Color ColorMin = Color::White(), ColorMax = Color::White(); // each particle picks between them
    float EndAlpha = 0; // alpha multiplier reached at the end of a life
    /// Direction: the emitter's local +y, turned by up to SpreadDegrees either way.
    float SpreadDegrees = 0;
    /// Particles start anywhere within this radius of the emitter's origin.
    float ShapeRadius = 0;
    /// Acceleration in units/s², in the simulation space.
    Vec2 Gravity{0, 0};
    /// Fraction of speed lost per second.
    float Drag = 0;
    SimulationSpace Space = SimulationSpace::Local;
    /// Emission is on from the start.
    bool EmitOnStart = true;
};

class ParticleEmitter : public Cloneable<ParticleEmitter, Renderer>
{
  public:
    static constexpr int MAX_CATCH_UP_TICKS = 8;

    explicit ParticleEmitter(const ParticleSettings& settings = {});
    /// A clone gets the settings, an empty pool and its own random stream.
    ParticleEmitter(const ParticleEmitter& other);

    const ParticleSettings& Settings() const { return mSettings; }
    /// Replaces the settings; the pool is resized (allocates) and emptied.
    void SetSettings(const ParticleSettings& settings);

    /// Continuous emission on or off (particles alive keep flying).
    void SetEmissionEnabled(bool enabled) { mEmitting = enabled; }
    bool IsEmissionEnabled() const { return mEmitting; }
    /// Emission on, and the burst.
    void Play();
    /// Emission off.
    void Stop() { mEmitting = false; }
    /// Emits count particles now (as many as the pool has room for).
    void Emit(int count);
    /// Removes every particle.
    void Clear() { mAlive = 0; }
    void SetStartSpeed(float speed) { mSettings.SpeedMin = mSettings.SpeedMax = speed; }
    void SetSeed(std::uint32_t seed);

    /// Steps the particles and the emission by dt seconds.
    void Simulate(float dt);
    int AliveCount() const { return mAlive; }
    int Capacity() const { return int(mParticles.size()); }

    struct Particle
    {
        Vec2 Position, Velocity;
        float Age = 0, Lifetime = 1, Size = 0.1f;
        Color Tint;
    };
    /// Live particles, positions in the simulation space.
    const Particle& ParticleAt(int index) const { return mParticles[std::size_t(index)]; }

    /// Each particle drawn as this sprite scaled by its size, instead of a round dot.
    void SetParticleSprite(VectorSpritePtr sprite) { mSprite = std::move(sprite); }

    void Draw(Renderer2D& renderer, const Affine2D& world) override;

  private:
    float NextFloat(float min, float max);
    void Spawn(const Affine2D& emitterWorld);
    void Step(float dt, const Affine2D& emitterWorld);

    ParticleSettings mSettings;
    std::vector<Particle> mParticles; // [0, mAlive) alive
    int mAlive = 0;
    bool mEmitting = true;
    float mEmitDebt = 0;
    std::uint32_t mRandom = 1;
    std::uint64_t mLastFrame = 0;
    bool mCaughtUp = false;
    VectorSpritePtr mSprite;
};
} // namespace loopway::engine

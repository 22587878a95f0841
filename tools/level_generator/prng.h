#pragma once
// The generator's own random stream (SplitMix64). It is independent of the game's Random so that
// the shipped levels never change when the game's generator does, and it uses integer arithmetic
// only, so the same seed gives the same files on every machine.

#include <cstdint>

namespace loopway::tools
{
class Prng
{
  public:
    explicit Prng(uint64_t seed) : mState(seed) {}

    /// A stream for one level: mixing the level number in keeps a level's draws independent of
    /// how many draws the levels before it made.
    static Prng ForLevel(uint64_t seed, int levelNumber)
    {
        Prng mixer(seed ^ (uint64_t(uint32_t(levelNumber)) * 0x9E3779B97F4A7C15ull));
        return Prng(mixer.Next());
    }

    uint64_t Next()
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [a, b).
    double Range(double a, double b) { return a + (b - a) * Unit(); }
    /// Uniform integer in [0, n); n must be above 0.
    int Below(int n) { return int(Next() % uint64_t(n)); }

  private:
    uint64_t mState;
};
} // namespace loopway::tools

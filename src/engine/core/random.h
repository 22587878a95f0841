#pragma once
// The one global random generator. Unseeded by default (seeded from the system on first use);
// Seed() makes a run reproducible. Our own generator (xoshiro128**) so a seed gives the same run
// with every standard library.

#include <cstdint>

namespace loopway::engine
{
class Random
{
  public:
    static void Seed(std::uint64_t seed);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Integer in [min, max), the upper end excluded; returns min when max <= min.
    static int Range(int min, int max);
    /// Float in [0, 1].
    static float Value();
    static std::uint32_t NextUInt();

  private:
    static void EnsureSeeded();
    static inline std::uint32_t smState[4] = {0, 0, 0, 0};
    static inline bool smSeeded = false;
};
} // namespace loopway::engine

#include "engine/core/random.h"

#include <chrono>
#include <random>

namespace loopway::engine
{
namespace
{
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::Seed(std::uint64_t seed)
{
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    smState[0] = std::uint32_t(a);
    smState[1] = std::uint32_t(a >> 32);
    smState[2] = std::uint32_t(b);
    smState[3] = std::uint32_t(b >> 32);
    if ((smState[0] | smState[1] | smState[2] | smState[3]) == 0)
        smState[0] = 1;
    smSeeded = true;
}

void Random::EnsureSeeded()
{
    if (smSeeded)
        return;
    std::random_device device;
    std::uint64_t seed = (std::uint64_t(device()) << 32) ^ device() ^
                         std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Seed(seed);
}

std::uint32_t Random::NextUInt()
{
    EnsureSeeded();
    std::uint32_t* s = smState;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::Value()
{
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return float(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max)
{
    float t = Value();
    float v = min + (max - min) * t;
    // Rounding may step a hair past an end; clamp keeps the closed range honest.
    if (min <= max)
        return v < min ? min : (v > max ? max : v);
    return v > min ? min : (v < max ? max : v);
}

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    std::uint32_t span = std::uint32_t(std::int64_t(max) - std::int64_t(min));
    // Rejection keeps every value equally likely.
    std::uint32_t limit = std::uint32_t(0xFFFFFFFFu - (0xFFFFFFFFu % span + 1) % span);
    std::uint32_t r;
    do
        r = NextUInt();
    while (r > limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}
} // namespace loopway::engine

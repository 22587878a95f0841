#pragma once
// Frame time as the game sees it. The backend advances it once per tick; everything the game calls
// "the frame time" is the fixed tick length, so runs are reproducible with a seed.

#include <chrono>
#include <cstdint>
#include <functional>

namespace loopway::engine
{
class Time
{
  public:
    /// Length of the current frame in seconds (the tick length).
    static float DeltaTime() { return smDeltaTime; }
    /// Seconds of game time since start-up (stops while the game is paused).
    static double TimeSinceStartup() { return smTimeSinceStartup; }
    /// Frames run since start-up.
    static std::uint64_t FrameCount() { return smFrameCount; }

    /// Called by the frame loop at the start of each frame.
    static void BeginFrame(float deltaTime)
    {
        smDeltaTime = deltaTime;
        smTimeSinceStartup += deltaTime;
        ++smFrameCount;
    }
    /// Back to start-up state (tests, a fresh world).
    static void Reset(float deltaTime = 1.0f / 120.0f)
    {
        smDeltaTime = deltaTime;
        smTimeSinceStartup = 0;
        smFrameCount = 0;
    }

  private:
    static inline float smDeltaTime = 1.0f / 120.0f;
    static inline double smTimeSinceStartup = 0;
    static inline std::uint64_t smFrameCount = 0;
};

/// Real time since the process started, running on while the game is paused (the game time above
/// stops). Tests replace the source.
class RealTime
{
  public:
    static double SinceStartup() { return Source() ? Source()() : Elapsed(); }
    /// Replaces the reading (tests); an empty function restores the steady clock.
    static void SetSource(std::function<double()> source) { Source() = std::move(source); }

  private:
    static double Elapsed()
    {
        using Clock = std::chrono::steady_clock;
        static const Clock::time_point start = Clock::now();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    static std::function<double()>& Source()
    {
        static std::function<double()> source;
        return source;
    }
};
} // namespace loopway::engine

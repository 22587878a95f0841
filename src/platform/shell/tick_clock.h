#pragma once
// TickClock: turns real time between display refreshes into fixed simulation ticks.
//
// Each refresh adds the real time that passed; as many whole ticks as that makes are run, and the
// remainder (the accumulator) says how far the picture is between the last two ticks. After a stall
// (a debugger break, a dragged window, a slow disk) the time counted is capped, so the game never
// runs a burst of catch-up ticks and nothing speeds up.

namespace loopway::platform
{
class TickClock
{
  public:
    /// tickSeconds > 0; at most maxTicksPerRefresh ticks and maxElapsedSeconds of real time count per
    /// refresh.
    explicit TickClock(double tickSeconds, int maxTicksPerRefresh = 8, double maxElapsedSeconds = 0.25);

    /// Adds the real time since the last refresh; returns how many ticks to run now.
    /// Negative time (a clock that stepped back) counts as none.
    int Advance(double elapsedSeconds);
    /// How far the display is past the last tick, in ticks: always in [0, 1).
    float Alpha() const;
    /// Forgets the time not yet ticked (after a pause, so the paused time is never caught up).
    void Reset() { mAccumulator = 0; }

    double TickSeconds() const { return mTick; }
    /// Real time dropped by the caps so far.
    double DroppedSeconds() const { return mDropped; }

  private:
    double mTick;
    int mMaxTicks;
    double mMaxElapsed;
    double mAccumulator = 0;
    double mDropped = 0;
};
} // namespace loopway::platform

#pragma once
// RateUsState: whether the rate-us prompt may be shown — at most once per launch, to players past
// level 5, three minutes after launch, never again after they chose to rate or declined for good.

namespace loopway
{
class RateUsState
{
  public:
    /// Real seconds after launch before the prompt may come.
    static constexpr double MINIMUM_SECONDS_SINCE_LAUNCH = 180;
    /// The best level index the player must have reached (one past level 5).
    static constexpr int MINIMUM_BEST_LEVEL = 6;

    static bool IsEligibleForRateUs();
    static void MarkRateUsShownThisSession() { smWasRateUsShownThisSession = true; }
    static bool WasRateUsShownThisSession() { return smWasRateUsShownThisSession; }
    static void MarkRateGiven();
    static bool WasRateGiven();
    static void Suppress();
    static bool IsSupressed();
    /// A new launch (tests).
    static void ResetSession() { smWasRateUsShownThisSession = false; }

  private:
    static inline bool smWasRateUsShownThisSession = false;
};
} // namespace loopway

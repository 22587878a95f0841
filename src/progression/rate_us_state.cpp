#include "progression/rate_us_state.h"

#include "engine/core/time.h"
#include "game/preference_keys.h"
#include "game/stored.h"
#include "progression/profile_state.h"

namespace loopway
{
bool RateUsState::IsEligibleForRateUs()
{
    return !IsSupressed() && !WasRateGiven() && !smWasRateUsShownThisSession &&
           ProfileState::BestLevel() >= MINIMUM_BEST_LEVEL &&
           engine::RealTime::SinceStartup() >= MINIMUM_SECONDS_SINCE_LAUNCH;
}

void RateUsState::MarkRateGiven()
{
    Stored::SetBool(PreferenceKeys::WAS_RATE_GIVEN, true);
}

bool RateUsState::WasRateGiven()
{
    return Stored::GetBool(PreferenceKeys::WAS_RATE_GIVEN, false);
}

void RateUsState::Suppress()
{
    Stored::SetBool(PreferenceKeys::IS_RATE_US_SUPRESSED, true);
}

bool RateUsState::IsSupressed()
{
    return Stored::GetBool(PreferenceKeys::IS_RATE_US_SUPRESSED, false);
}
} // namespace loopway

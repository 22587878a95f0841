/*
 * Loads the revive, coin and mission option sets in turn, each through its own config instance.
 */
#include "progression/option_sets.h"

#include "game/coin_config.h"
#include "progression/mission_config.h"
#include "progression/revive_config.h"

namespace loopway
{
void LoadOptionSets()
{
    ReviveConfig::Instance().LoadOptions();
    CoinConfig::Instance().LoadOptions();
    MissionConfig::Instance().LoadOptions();
}
} // namespace loopway

/*
 * Gives each level mode its fixed text; a number cast from outside the enumeration falls through
 * to "?".
 */
#include "game/run_outcome_handler.h"

namespace loopway
{
const char* LevelModeName(LevelMode mode)
{
    switch (mode)
    {
    case LevelMode::New:
        return "New";
    case LevelMode::Revive:
        return "Revive";
    case LevelMode::Retry:
        return "Retry";
    case LevelMode::CoinsRevive:
        return "CoinsRevive";
    }
    return "?";
}
} // namespace loopway

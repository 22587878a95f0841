#pragma once
// Rules every level file must keep for the level to be fair and winnable, shared by the tests of
// the generator and of the shipped set.

#include "ecs/config.h"
#include "game/gld.h"

#include <string>
#include <vector>

namespace loopway::test_support
{
/// Every broken rule of one level definition, as "gameElements[k]: fault" lines.
inline std::vector<std::string> LevelFaults(const Gld::LevelDefinition& level)
{
    std::vector<std::string> faults;
    int spawned = 0;
    for (size_t k = 0; k < level.gameElements.size(); ++k)
    {
        const Gld::GameElement& e = level.gameElements[k];
        const std::string at = "gameElements[" + std::to_string(k) + "] (" + e.item + "): ";
        spawned += e.item != "cannon";
        // The ground under a killer that never moves and never leaves could not be painted.
        if ((e.item == "rectangle" || e.item == "circle" || e.item == "perimeterCannon") &&
            !(e.movementSpeed.a * e.movementSpeed.b > 0))
            faults.push_back(at + "must always move (movementSpeed range may not reach 0)");
        if ((e.item == "triangle" || e.item == "rebound") &&
            !(e.lifespan.a > 0 && e.lifespan.b >= e.lifespan.a))
            faults.push_back(at + "needs a positive lifespan [min, max]");
        if (e.item == "circle" && (e.jump.maxHeight <= 0 || e.jump.maxHeight > 0.225f))
            faults.push_back(at + "hops outside (0, 0.225]");
        if ((e.item == "cannon" || e.item == "perimeterCannon") &&
            (e.projectile.velocity.a <= 0 || e.projectile.shootingInterval.a <= 0))
            faults.push_back(at + "needs a positive projectile velocity and shooting interval");
        if (e.scale.width.a <= 0 || e.scale.width.b > 0.2f)
            faults.push_back(at + "width outside (0, 0.2]");
    }
    if (spawned > Config::MAX_SPAWNER_COMPONENTS)
        faults.push_back("more elements with warning signs than the game holds at once");
    if (level.player.speed.a * level.player.speed.b <= 0)
        faults.push_back("player.speed must keep one sign");
    if (level.player.jump.maxHeight < 0.18f || level.player.jump.maxHeight > 0.375f)
        faults.push_back("player.jump.maxHeight outside [0.18, 0.375]");
    return faults;
}
} // namespace loopway::test_support

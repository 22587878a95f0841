#pragma once
// What an editor would hold for the factory: the template objects of the runner, of every element
// kind and of every warning sign, and the per-skin runner parts.

#include "ecs/entity_type.h"
#include "game/skin.h"

#include <array>
#include <string>
#include <vector>

namespace loopway::runner
{
/// How much larger than its unit rig the game draws the figure (the level files scale the runner
/// object, and with it its collider, which this leaves alone): a figure that reads at a glance on a
/// phone, a little larger than what kills it.
inline constexpr float GAME_FIGURE_SCALE = 1.4f;
} // namespace loopway::runner

namespace loopway
{
namespace engine
{
class SceneObject;
}

struct EntityTemplates
{
    engine::SceneObject* Player = nullptr;
    /// Indexed by EntityType; null where a kind has no warning sign (the cannon).
    std::array<engine::SceneObject*, ENTITY_TYPE_COUNT> WarningSigns{};
    /// Indexed by EntityType.
    std::array<engine::SceneObject*, ENTITY_TYPE_COUNT> Entities{};
};

/// Per-skin records, all indexed by Skin value.
struct SkinsHolder
{
    /// Runner parts of each skin, merged into the runner template by child name.
    std::vector<engine::SceneObject*> Skins;
    std::vector<std::string> SkinNames;
    std::vector<std::string> AchievementDescriptions;
    std::vector<std::string> RequiredActions;
};
} // namespace loopway

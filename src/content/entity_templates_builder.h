#pragma once
// The element, warning-sign and runner templates the factory clones: vector art with trigger
// shapes that match what is drawn.

#include "content/skins/skins_builder.h"
#include "simulation/entity_templates.h"

namespace loopway
{
namespace engine
{
class World;
}

/// Builds every template into world (templates are never live); the runner comes from the rig.
EntityTemplates BuildEntityTemplates(engine::World& world);
} // namespace loopway

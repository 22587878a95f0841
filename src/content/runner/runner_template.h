#pragma once
// The runner's template: the rig, its Animator (with the completion relay), the dust emitter at the
// feet and the hip trail. The level builder clones it and dresses it in a skin by child name.

#include "engine/scene/scene_object.h"
#include "simulation/entity_templates.h" // runner::GAME_FIGURE_SCALE

namespace loopway::runner
{
/// Name of the dust emitter's child object (at the feet).
inline constexpr const char* DUST_CHILD = "Dust";

/// Builds the template "Runner" in world (never live; clone it with World::Instantiate). The drawn
/// parts (and the dust) are scaled by figureScale about the feet; the root stays at scale 1.
engine::SceneObject& BuildRunnerTemplate(engine::World& world, float figureScale = 1.0f);
} // namespace loopway::runner

namespace loopway
{
using runner::BuildRunnerTemplate;
} // namespace loopway

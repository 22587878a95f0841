#pragma once
// The 26 skins: for each, a template tree whose children are named like the runner's bones
// ("Body" → "Head" → "Crown"), so the factory's merge by child name hangs every part on its bone;
// plus the display name, the announcement text and the text that tells how a locked skin is won.
//
// A skin may also carry a "Tint" child (SkinTint) that recolours the figure's own strokes, and
// every drawn part carries a SkinPart that fades it with its bone.

#include "simulation/entity_templates.h"

namespace loopway
{
namespace engine
{
class World;
}

/// Builds the 26 skin templates into world (templates are never live) and the per-skin texts.
SkinsHolder BuildSkinsHolder(engine::World& world);
} // namespace loopway

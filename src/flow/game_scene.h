#pragma once
// The game scene's stores and systems, in the one order that every frame runs them.

namespace loopway
{
class Scene;

/// Registers the component stores in store-table order (also the order a dying entity's components
/// are removed in).
void AddGameStores(Scene& scene);
/// Registers the systems; registration order is the run order of every frame.
void AddGameSystems(Scene& scene);
} // namespace loopway

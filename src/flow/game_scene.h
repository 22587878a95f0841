#pragma once
// The game scene's stores and systems, in the one order that every frame runs them.

namespace loopway
{
namespace engine
{
class SceneObject;
class Text;
} // namespace engine
class Scene;

/// What the systems are built with besides the scene.
struct GameSystemsOptions
{
    /// The first-run lesson's caption; null without an interface (headless).
    engine::Text* TutorialLabel = nullptr;
    /// The first-run lesson's tap animation (its Animator has the triggers "Tap" and "LongTap"); null
    /// without an interface.
    engine::SceneObject* TapAnimation = nullptr;
};

/// Registers the component stores in store-table order (also the order a dying entity's components
/// are removed in).
void AddGameStores(Scene& scene);
/// Registers the systems; registration order is the run order of every frame.
void AddGameSystems(Scene& scene, const GameSystemsOptions& options = {});
} // namespace loopway

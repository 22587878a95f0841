#pragma once
// TutorialScript: builds one demonstration of the tutorial popup into its panel's private scene, and
// builds it again from scratch on every restart. TutorialScript1 runs the full circle, TutorialScript2
// taps over an obstacle, TutorialScript3 holds over two.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
class Scene;
class Factory;

class TutorialScript : public engine::Behaviour
{
  public:
    /// Editor-set: the panel's factory (its parent node is the panel's elements node).
    Factory* mFactory = nullptr;

    /// Keeps the scene, hands it to the factory, then Restart().
    virtual void Init(Scene& scene);
    /// Destroys every entity of the scene, empties the track, then builds the demonstration.
    virtual void Restart();

    Scene* GetScene() const { return mScene; }

  protected:
    TutorialScript() = default;
    TutorialScript(const TutorialScript& other) : Behaviour(other), mFactory(other.mFactory) {}
    /// The demonstration itself, into an empty scene.
    virtual void Build() = 0;

    Scene* mScene = nullptr;
};
} // namespace loopway

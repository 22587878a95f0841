#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

#include <vector>

namespace loopway
{
/// An arc of the track where the demonstration runner holds its jump; wraps through 0 when
/// initiationAngle > terminationAngle.
struct JumpRange
{
    float initiationAngle = 0;
    float terminationAngle = 0;
};

/// Scripted jumps of the tutorial popup's runner.
class TutorialInputComponent : public ComponentManager<TutorialInputComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_TUTORIAL_INPUT_COMPONENTS;

    explicit TutorialInputComponent(Scene& scene) : ComponentManager(scene, CAPACITY)
    {
        // A script has a handful of ranges; reserving keeps script restarts from allocating.
        for (int i = 0; i < CAPACITY; ++i)
            mJumpRanges[Index{i}].reserve(8);
    }

    Array<std::vector<JumpRange>, CAPACITY> mJumpRanges;
    // With a capacity of 1 a component never moves, so there is nothing to copy.
};
} // namespace loopway

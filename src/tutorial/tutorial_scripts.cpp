#include "tutorial/tutorial_scripts.h"

#include "ecs/scene.h"
#include "simulation/factory.h"

namespace loopway
{
namespace
{
/// Gives the runner a tutorial-input component holding exactly this range.
void HoldJumpOver(Scene& scene, Entity runner, const JumpRange& range)
{
    auto& inputs = scene.GetComponent<TutorialInputComponent>();
    const TutorialInputComponent::Index i = inputs.CreateComponent(runner);
    if (!i.IsValid())
        return; // the store refused it (full); the runner just runs
    std::vector<JumpRange>& ranges = inputs.mJumpRanges[i];
    ranges.clear();
    ranges.push_back(range);
}
} // namespace

void TutorialScript1::Build()
{
    mFactory->CreateTutorialPlayer(TUTORIAL_RUNNER_ANGLE, TUTORIAL_RUNNER_SCALE);
}

void TutorialScript2::Build()
{
    const Entity runner = mFactory->CreateTutorialPlayer(TUTORIAL_RUNNER_ANGLE, TUTORIAL_RUNNER_SCALE);
    mFactory->CreateTutorialObstacle(OBSTACLE_ANGLE, OBSTACLE_SCALE);
    if (runner.IsValid())
        HoldJumpOver(*mScene, runner, JUMP);
}

void TutorialScript3::Build()
{
    const Entity runner = mFactory->CreateTutorialPlayer(TUTORIAL_RUNNER_ANGLE, TUTORIAL_RUNNER_SCALE);
    mFactory->CreateTutorialObstacle(FIRST_OBSTACLE_ANGLE, FIRST_OBSTACLE_SCALE);
    mFactory->CreateTutorialObstacle(SECOND_OBSTACLE_ANGLE, SECOND_OBSTACLE_SCALE);
    if (runner.IsValid())
        HoldJumpOver(*mScene, runner, JUMP);
}
} // namespace loopway

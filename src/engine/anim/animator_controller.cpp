/*
 * Builds the tables of parameters, states and transitions that a controller holds, turning names
 * into indices as it goes. Each Add function appends to its table and returns the index or the new
 * entry. Entries are never removed or reordered here, so an index stays good as the tables grow.
 * Parameters must be declared before the conditions that name them, and states before the
 * transitions that join them.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/assert.h"

namespace loopway::engine
{
int AnimatorController::AddParameter(std::string name, ParameterType type, int defaultValue)
{
    LOOPWAY_ASSERT(FindParameter(name) < 0, "an animator parameter with this name was already declared");
    mParameters.push_back({std::move(name), type, defaultValue});
    return int(mParameters.size()) - 1;
}

int AnimatorController::AddTrigger(std::string name)
{
    return AddParameter(std::move(name), ParameterType::Trigger, 0);
}

int AnimatorController::AddInteger(std::string name, int defaultValue)
{
    return AddParameter(std::move(name), ParameterType::Integer, defaultValue);
}

int AnimatorController::AddState(std::string name, AnimationClipPtr clip, float speed)
{
    LOOPWAY_ASSERT(FindState(name) < 0, "an animator state with this name was already added");
    // The null test comes first, so a missing clip fails the assert before its length is read.
    LOOPWAY_ASSERT(clip && clip->Length > 0, "an animator state needs a clip with a positive length");
    // The name and the clip are moved from here, so the checks above have to come first.
    mStates.push_back({std::move(name), std::move(clip), speed});
    return int(mStates.size()) - 1;
}

AnimatorTransition& AnimatorController::AddTransition(int from, int to, float crossfadeSeconds)
{
    // ANY_STATE is -1, outside the index range, so it is accepted separately.
    LOOPWAY_ASSERT(from == AnimatorTransition::ANY_STATE || (from >= 0 && from < int(mStates.size())),
                   "transition from a state that was not added");
    LOOPWAY_ASSERT(to >= 0 && to < int(mStates.size()), "transition to a state that was not added");
    mTransitions.push_back({from, to, {}, crossfadeSeconds});
    // The reference points into the vector. Another AddTransition may reallocate it, so fill in
    // the conditions before adding the next one.
    return mTransitions.back();
}

int AnimatorController::RequireParameter(std::string_view name, ParameterType type) const
{
    int index = FindParameter(name);
    LOOPWAY_ASSERT(index >= 0, "condition on an animator parameter that was not declared");
    LOOPWAY_ASSERT(mParameters[std::size_t(index)].Type == type,
                   "condition on a parameter of the wrong type");
    return index;
}

AnimatorCondition AnimatorController::WhenTrigger(std::string_view trigger) const
{
    return {ConditionKind::TriggerSet, RequireParameter(trigger, ParameterType::Trigger), 0};
}

AnimatorCondition AnimatorController::WhenEquals(std::string_view integer, int value) const
{
    return {ConditionKind::IntEquals, RequireParameter(integer, ParameterType::Integer), value};
}

AnimatorCondition AnimatorController::WhenNotEquals(std::string_view integer, int value) const
{
    return {ConditionKind::IntNotEquals, RequireParameter(integer, ParameterType::Integer), value};
}

// Linear search with an exact, case-sensitive match.
int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < mParameters.size(); ++i)
        if (mParameters[i].Name == name)
            return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < mStates.size(); ++i)
        if (mStates[i].Name == name)
            return int(i);
    return -1;
}
} // namespace loopway::engine

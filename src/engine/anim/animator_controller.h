#pragma once
// AnimatorController: the state machine an Animator runs, shared by every clone of a template.
//
// Parameters are named triggers and integers. A transition leaves its source state (or any state)
// when all its conditions hold; "any state" transitions never lead to the state already playing.
// Transitions are tried in the order they were added, the first that holds wins, and at most one is
// taken per Animator step. Taking a transition consumes the triggers its conditions name.

#include "engine/anim/animation_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
enum class ParameterType : std::uint8_t
{
    Trigger,
    Integer,
};

struct AnimatorParameter
{
    std::string Name;
    ParameterType Type = ParameterType::Trigger;
    int DefaultValue = 0;
};

enum class ConditionKind : std::uint8_t
{
    TriggerSet,
    IntEquals,
    IntNotEquals,
    /// The state has played at least Value / 1000 of its clip's length (one-shot clips: reached the end at
    /// 1000).
    ExitTimeReached,
};

struct AnimatorCondition
{
    ConditionKind Kind = ConditionKind::TriggerSet;
    int Parameter = -1; // index into the controller's parameters; unused for ExitTimeReached
    int Value = 0;
};

struct AnimatorState
{
    std::string Name;
    AnimationClipPtr Clip;
    float Speed = 1;
};

struct AnimatorTransition
{
    static constexpr int ANY_STATE = -1;
    int From = ANY_STATE;
    int To = 0;
    std::vector<AnimatorCondition> Conditions;
    /// Seconds over which the previous pose blends into the new state.
    float CrossfadeSeconds = 0.1f;
};

class AnimatorController
{
  public:
    /// Declares a parameter; names are unique.
    int AddTrigger(std::string name);
    int AddInteger(std::string name, int defaultValue = 0);
    /// Adds a state; the first one added is the entry state.
    int AddState(std::string name, AnimationClipPtr clip, float speed = 1);
    /// Adds a transition (from ANY_STATE for "any state").
    AnimatorTransition& AddTransition(int from, int to, float crossfadeSeconds = 0.1f);

    /// Condition helpers by parameter name; the parameter must exist with the matching type.
    AnimatorCondition WhenTrigger(std::string_view trigger) const;
    AnimatorCondition WhenEquals(std::string_view integer, int value) const;
    AnimatorCondition WhenNotEquals(std::string_view integer, int value) const;
    static AnimatorCondition WhenFinished(float normalizedTime = 1)
    {
        return {ConditionKind::ExitTimeReached, -1, int(normalizedTime * 1000)};
    }

    /// -1 when missing.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    const std::vector<AnimatorParameter>& Parameters() const { return mParameters; }
    const std::vector<AnimatorState>& States() const { return mStates; }
    const std::vector<AnimatorTransition>& Transitions() const { return mTransitions; }

  private:
    int AddParameter(std::string name, ParameterType type, int defaultValue);
    int RequireParameter(std::string_view name, ParameterType type) const;

    std::vector<AnimatorParameter> mParameters;
    std::vector<AnimatorState> mStates;
    std::vector<AnimatorTransition> mTransitions;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;
} // namespace loopway::engine

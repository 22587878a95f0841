#pragma once
// Animator: plays an AnimatorController's clips on the bones (named descendants) of its object.
//
// Each step (LateUpdate, after the game's Update has set this frame's parameters):
//   1. the first transition whose conditions hold is taken; the triggers it names are consumed;
//   2. every trigger still set is cleared, so a trigger is a request to the next step only (the
//      runner fires "Grounded" or "Jump" every frame, and a stale one must never fire later);
//   3. the state's clip advances and its pose, blended from the pose left behind while a crossfade
//      runs, is written into the bones' local transforms;
//   4. each event marker the playhead passed in this step is raised once per pass (a long step over a
//      marker raises it too) on the enabled IAnimationEventReceiver behaviours of the Animator's object.
// Bones are bound on Awake: the rest pose of each bone is its local transform at that moment.

#include "engine/anim/animator_controller.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

#include <string_view>
#include <vector>

namespace loopway::engine
{
class Renderer;

/// Implemented by behaviours that hear the animation events of the Animator on their object.
class IAnimationEventReceiver
{
  public:
    virtual ~IAnimationEventReceiver() = default;
    /// Called once per pass of the playhead through a marker of this name.
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

class Animator : public Cloneable<Animator, Behaviour>
{
  public:
    explicit Animator(AnimatorControllerPtr controller = nullptr);
    /// A clone shares the controller and copies the parameter values; bones bind on its own Awake.
    Animator(const Animator& other);

    void SetController(AnimatorControllerPtr controller);
    const AnimatorController* Controller() const { return mController.get(); }

    /// Sets a trigger for the next step (see the file comment). The name must be declared.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    /// Sets a declared integer parameter.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    /// Jumps into a state at once, without a crossfade, at timeSeconds into it (markers before it do
    /// not fire), and writes its pose. Previews and tests use it.
    void Play(std::string_view state, float timeSeconds = 0);
    /// Back to where a fresh clone starts: the first state at time 0, every parameter at its default,
    /// the bones in their rest pose. Lets an object be used again instead of cloned; allocates nothing.
    void Rewind();
    /// Advances by dt seconds (LateUpdate calls it with the frame time).
    void Step(float dt);

    int CurrentState() const { return mState; }
    std::string_view CurrentStateName() const;
    /// Seconds the current state has played (not wrapped by looping).
    float StateTime() const { return mStateTime; }
    bool IsInTransition() const { return mFadeDuration > 0 && mFadeElapsed < mFadeDuration; }
    /// Playback rate of every state.
    float Speed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }

    void Awake() override { Bind(); }
    void LateUpdate() override;

    void References(ReferenceVisitor& refs);

  private:
    struct Bone
    {
        Transform* Node = nullptr;
        Renderer* Sprite = nullptr; // alpha tracks tint this renderer
        Vec3 RestPosition;
        float RestRotation = 0;
        Vec2 RestScale{1, 1};
        float RestAlpha = 1;
    };
    void Bind();
    int RequireParameter(std::string_view name, ParameterType type) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void EnterState(int state, float crossfadeSeconds);
    void EvaluateState(std::vector<float>& pose) const;
    void WritePose();
    void RaiseEvents(float fromTime, float toTime);
    void Dispatch(std::string_view name);

    AnimatorControllerPtr mController;
    std::vector<int> mParameterValues;
    std::vector<Bone> mBones;
    std::vector<std::vector<int>> mTrackBones; // per state, per track: bone index or -1
    std::vector<float> mPose, mFromPose;       // BONE_PROPERTY_COUNT floats per bone
    bool mBound = false;
    int mState = 0;
    float mStateTime = 0;
    float mEventTime = -1; // playhead after the last step; markers at or before it have fired
    float mFadeElapsed = 0, mFadeDuration = 0;
    float mSpeed = 1;
};
} // namespace loopway::engine

/*
 * Plays a controller's states on the object's bones. Binding resolves the track paths to
 * transforms and records their rest values; after that each step picks at most one transition,
 * advances the playhead, evaluates the state's clip into a flat pose array, blends it with the
 * pose saved at the last state change and writes it to the bones. Event markers passed on the way
 * are raised last, because a handler may change the state or destroy the object. Parameters,
 * playhead and fade are shared by these stages, so their order within a step matters.
 */
#include "engine/anim/animator.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
// Stride of the pose arrays: property p of bone b sits at b * P + p, so ScaleX (3) of bone 2 is
// element 15.
constexpr int P = BONE_PROPERTY_COUNT;
} // namespace

Animator::Animator(AnimatorControllerPtr controller)
{
    SetController(std::move(controller));
}

// The bones and the track map are not copied: their pointers lead into the other object's
// hierarchy, and the copy has to bind to its own.
Animator::Animator(const Animator& other)
    : Cloneable(other), mController(other.mController), mParameterValues(other.mParameterValues),
      mState(other.mState), mSpeed(other.mSpeed)
{
}

void Animator::SetController(AnimatorControllerPtr controller)
{
    mController = std::move(controller);
    mParameterValues.clear();
    // One value per declared parameter, in declaration order, so an index from FindParameter also
    // indexes this vector. Triggers start cleared whatever their default says.
    if (mController)
        for (const AnimatorParameter& p : mController->Parameters())
            mParameterValues.push_back(p.Type == ParameterType::Integer ? p.DefaultValue : 0);
    mState = 0;
    mStateTime = 0;
    mEventTime = -1;
    mFadeElapsed = mFadeDuration = 0;
    // The track map is indexed by the old controller's states and tracks, so it cannot outlive
    // that controller. The next Step or Play binds afresh.
    mBound = false;
    mBones.clear();
    mTrackBones.clear();
}

// [SECTION] Parameters

int Animator::RequireParameter(std::string_view name, ParameterType type) const
{
    // Callers index mParameterValues with the result unchecked, so an unknown name or a wrong type
    // has to stop here.
    LOOPWAY_ASSERT(mController, "animator parameter set on an Animator without a controller");
    int index = mController->FindParameter(name);
    LOOPWAY_ASSERT(index >= 0, "animator parameter name not declared by the controller");
    LOOPWAY_ASSERT(mController->Parameters()[std::size_t(index)].Type == type,
                   "animator parameter used with the wrong type (trigger vs integer)");
    return index;
}

// The trigger lasts until the next Step has looked at the transitions, and is dropped then even if
// none of them used it.
void Animator::SetTrigger(std::string_view name)
{
    mParameterValues[std::size_t(RequireParameter(name, ParameterType::Trigger))] = 1;
}

void Animator::ResetTrigger(std::string_view name)
{
    mParameterValues[std::size_t(RequireParameter(name, ParameterType::Trigger))] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const
{
    return mParameterValues[std::size_t(RequireParameter(name, ParameterType::Trigger))] != 0;
}

void Animator::SetInteger(std::string_view name, int value)
{
    mParameterValues[std::size_t(RequireParameter(name, ParameterType::Integer))] = value;
}

int Animator::GetInteger(std::string_view name) const
{
    return mParameterValues[std::size_t(RequireParameter(name, ParameterType::Integer))];
}

std::string_view Animator::CurrentStateName() const
{
    if (!mController || mController->States().empty())
        return {};
    return mController->States()[std::size_t(mState)].Name;
}

// [SECTION] Binding

void Animator::Bind()
{
    // Fills mBones with one entry per distinct path and mTrackBones[state][track] with indices
    // into it. The controller must have at least one state, because the pose is evaluated at the
    // end; Step and Play establish that before they call.
    mBound = true;
    mBones.clear();
    mTrackBones.clear();
    if (!mController)
        return;
    Transform& root = GetTransform();
    std::vector<std::string_view> paths; // bone paths in binding order
    for (const AnimatorState& state : mController->States())
    {
        std::vector<int>& map = mTrackBones.emplace_back();
        for (const AnimationTrack& track : state.Clip->Tracks)
        {
            int index = -1;
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (paths[i] == track.Bone)
                    index = int(i);
            if (index < 0)
            {
                Transform* node = root.Find(track.Bone);
                if (!node)
                {
                    Log::Warning("Animator::Bind",
                                 Format("object '{0}': clip '{1}' animates '{2}', which is missing",
                                        Owner().Name(), state.Clip->Name, track.Bone));
                    // The placeholder keeps the map in step with the clip's tracks, and
                    // EvaluateState skips it. The path is not remembered, so another track naming
                    // the same missing bone warns again.
                    map.push_back(-1);
                    continue;
                }
                Bone bone;
                bone.Node = node;
                bone.Sprite = node->Owner().GetComponent<Renderer>();
                bone.RestPosition = node->LocalPosition();
                bone.RestRotation = node->LocalRotation();
                bone.RestScale = node->LocalScale();
                bone.RestAlpha = bone.Sprite ? bone.Sprite->GetColor().a : 1.0f;
                paths.push_back(track.Bone);
                mBones.push_back(bone);
                index = int(mBones.size()) - 1;
            }
            map.push_back(index);
        }
    }
    // This fixes the size of both poses until the next binding; later evaluations and copies reuse
    // the storage.
    mPose.assign(mBones.size() * P, 0.0f);
    EvaluateState(mPose);
    mFromPose = mPose;
}

void Animator::Rewind()
{
    if (mController)
    {
        const std::vector<AnimatorParameter>& params = mController->Parameters();
        for (std::size_t i = 0; i < mParameterValues.size() && i < params.size(); ++i)
            mParameterValues[i] = params[i].Type == ParameterType::Integer ? params[i].DefaultValue : 0;
    }
    mState = 0;
    mStateTime = 0;
    mEventTime = -1;
    mFadeElapsed = mFadeDuration = 0;
    // Without a binding no rest values were recorded, so there is nothing to put back.
    if (!mBound)
        return;
    for (const Bone& bone : mBones)
    {
        bone.Node->SetLocalPosition(bone.RestPosition);
        bone.Node->SetLocalRotation(bone.RestRotation);
        bone.Node->SetLocalScale(bone.RestScale);
        if (bone.Sprite)
            bone.Sprite->SetColor(bone.Sprite->GetColor().WithAlpha(bone.RestAlpha));
    }
    // This only prepares the first state's pose at time 0. The bones themselves stand at rest
    // until the next Step writes to them.
    EvaluateState(mPose); // same sizes as at binding: no allocation
    mFromPose = mPose;
}

// [SECTION] Stepping

bool Animator::ConditionsHold(const AnimatorTransition& transition) const
{
    // All conditions must hold, so a transition with an empty list passes at once.
    for (const AnimatorCondition& c : transition.Conditions)
    {
        switch (c.Kind)
        {
        case ConditionKind::TriggerSet:
            if (mParameterValues[std::size_t(c.Parameter)] == 0)
                return false;
            break;
        case ConditionKind::IntEquals:
            if (mParameterValues[std::size_t(c.Parameter)] != c.Value)
                return false;
            break;
        case ConditionKind::IntNotEquals:
            if (mParameterValues[std::size_t(c.Parameter)] == c.Value)
                return false;
            break;
        case ConditionKind::ExitTimeReached:
        {
            const AnimationClip& clip = *mController->States()[std::size_t(mState)].Clip;
            // Value counts thousandths of the clip's length: 900 on a 2 s clip is reached at 1.8
            // s. The state time is not wrapped, so 2000 on a looping clip means two full passes.
            // The small margin absorbs float rounding.
            if (mStateTime * 1000.0f < float(c.Value) * clip.Length - 1e-3f)
                return false;
            break;
        }
        }
    }
    return true;
}

void Animator::EnterState(int state, float crossfadeSeconds)
{
    // mPose is what was last shown, including a half-finished blend, so interrupting a fade
    // continues from there without a jump.
    mFromPose = mPose; // same size: no allocation
    mState = state;
    mStateTime = 0;
    mEventTime = -1; // a marker at 0 fires on the first step
    mFadeElapsed = 0;
    mFadeDuration = crossfadeSeconds > 0 ? crossfadeSeconds : 0;
}

void Animator::Play(std::string_view state, float timeSeconds)
{
    LOOPWAY_ASSERT(mController, "Animator::Play without a controller");
    int index = mController->FindState(state);
    LOOPWAY_ASSERT(index >= 0, "Animator::Play of a state the controller does not have");
    if (!mBound)
        Bind();
    EnterState(index, 0);
    mStateTime = timeSeconds;
    // Starting the marker window at the same time keeps markers at or before the start point from
    // being raised for the part that was skipped.
    mEventTime = timeSeconds;
    // The pose is written right away, so it shows without waiting for a Step.
    EvaluateState(mPose);
    WritePose();
}

void Animator::LateUpdate()
{
    Step(Time::DeltaTime());
}

void Animator::Step(float dt)
{
    if (!mController || mController->States().empty())
        return;
    if (!mBound)
        Bind();

    // 1-2. Transitions, then triggers live no longer than this step.
    for (const AnimatorTransition& t : mController->Transitions())
    {
        // An any-state transition is skipped while its target is already playing; otherwise a
        // condition that stays true would restart the state on each step.
        if (t.From == AnimatorTransition::ANY_STATE ? t.To == mState : t.From != mState)
            continue;
        if (!ConditionsHold(t))
            continue;
        for (const AnimatorCondition& c : t.Conditions)
            if (c.Kind == ConditionKind::TriggerSet)
                mParameterValues[std::size_t(c.Parameter)] = 0;
        EnterState(t.To, t.CrossfadeSeconds);
        // The first match in list order wins, and one step takes no second transition.
        break;
    }
    const std::vector<AnimatorParameter>& params = mController->Parameters();
    // Clearing happens before the markers are raised, so a trigger set by an event handler
    // survives into the next step.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].Type == ParameterType::Trigger)
            mParameterValues[i] = 0;

    // 3. Advance and pose.
    const AnimatorState& state = mController->States()[std::size_t(mState)];
    // Read after the transitions, so a state entered in this step starts its window at -1.
    float from = mEventTime;
    mStateTime += dt * state.Speed * mSpeed;
    // The fade runs on plain dt; neither the state's speed nor mSpeed stretches it.
    mFadeElapsed += dt;
    std::vector<float>& pose = mPose;
    EvaluateState(pose);
    if (IsInTransition())
    {
        // The saved pose stays frozen while the new state plays. At 0.05 s into a 0.2 s fade the
        // fraction is 0.25, which eases to a weight of about 0.156.
        float w = ApplyEase(Ease::InOut, mFadeElapsed / mFadeDuration);
        for (std::size_t i = 0; i < pose.size(); ++i)
            pose[i] = mFromPose[i] + (pose[i] - mFromPose[i]) * w;
    }
    WritePose();

    // 4. Markers, last: a handler may destroy this object.
    float to = mStateTime;
    // Stored before dispatching: the object may be gone afterwards, and a handler that calls Play
    // sets its own value, which must not be overwritten.
    mEventTime = to;
    RaiseEvents(from, to);
}

// Writes the current state's unblended pose at mStateTime; the array must already have its bound
// size.
void Animator::EvaluateState(std::vector<float>& pose) const
{
    for (std::size_t b = 0; b < mBones.size(); ++b)
    {
        for (int p = 0; p < P; ++p)
            pose[b * P + std::size_t(p)] = NeutralValue(BoneProperty(p));
        // Alpha is absolute rather than a delta, so an undriven bone takes its recorded alpha
        // instead of the neutral 1.
        pose[b * P + std::size_t(BoneProperty::Alpha)] = mBones[b].RestAlpha;
    }
    const AnimationClip& clip = *mController->States()[std::size_t(mState)].Clip;
    float t = mStateTime;
    // A looping clip wraps, so 2.5 s into a 1 s clip samples 0.5 s, and exactly 1 s samples 0. A
    // one-shot clip is clamped and holds its end.
    if (clip.Loop)
        t = std::fmod(std::max(t, 0.0f), clip.Length);
    else
        t = std::min(std::max(t, 0.0f), clip.Length);
    const std::vector<int>& map = mTrackBones[std::size_t(mState)];
    for (std::size_t i = 0; i < clip.Tracks.size(); ++i)
    {
        if (map[i] < 0)
            continue;
        const AnimationTrack& track = clip.Tracks[i];
        pose[std::size_t(map[i]) * P + std::size_t(track.Property)] = track.Curve.Evaluate(t);
    }
}

// Each value is computed from the rest pose and not from the bone's current transform, so repeated
// steps do not accumulate.
void Animator::WritePose()
{
    for (std::size_t b = 0; b < mBones.size(); ++b)
    {
        const Bone& bone = mBones[b];
        const float* v = &mPose[b * P];
        bone.Node->SetLocalRotation(bone.RestRotation + v[int(BoneProperty::Rotation)]);
        bone.Node->SetLocalPosition({bone.RestPosition.x + v[int(BoneProperty::OffsetX)],
                                     bone.RestPosition.y + v[int(BoneProperty::OffsetY)],
                                     bone.RestPosition.z});
        bone.Node->SetLocalScale({bone.RestScale.x * v[int(BoneProperty::ScaleX)],
                                  bone.RestScale.y * v[int(BoneProperty::ScaleY)]});
        if (bone.Sprite)
        {
            float a = std::clamp(v[int(BoneProperty::Alpha)], 0.0f, 1.0f);
            // Only alpha is replaced, so a colour set by other code is kept.
            bone.Sprite->SetColor(bone.Sprite->GetColor().WithAlpha(a));
        }
    }
}

void Animator::RaiseEvents(float fromTime, float toTime)
{
    // The window excludes fromTime and includes toTime, so a marker on the border between two
    // steps is raised by the first one only. A paused or backward step raises nothing.
    if (toTime <= fromTime)
        return;
    const AnimatorState& state = mController->States()[std::size_t(mState)];
    const AnimationClip& clip = *state.Clip;
    // Checked after each dispatch and before any member is read, since the handler may have
    // destroyed this object.
    ObjectRef self = Owner().Ref();
    // Markers go in list order, and a looping marker finishes its passes before the next one
    // starts, so a step spanning several passes does not raise them strictly by time.
    for (std::size_t e = 0; e < clip.Events.size(); ++e)
    {
        const float at = clip.Events[e].Time;
        if (!clip.Loop)
        {
            if (fromTime < at && at <= toTime)
                Dispatch(clip.Events[e].Name);
        }
        else
        {
            // Every pass k: at + k·Length in (fromTime, toTime].
            float k = std::max(0.0f, std::floor((fromTime - at) / clip.Length) + 1);
            // With Length 1, a marker at 0.25 and a window from 0.9 to 2.3, k is floor(0.65) + 1 =
            // 1, so the marker is raised for 1.25 and 2.25.
            for (float when = at + k * clip.Length; when <= toTime; when += clip.Length)
            {
                // Rounding in k can land on a pass that the previous step already raised.
                if (when <= fromTime)
                    continue;
                Dispatch(clip.Events[e].Name);
                if (!self || mController->States().data() + mState != &state)
                    return;
            }
        }
        // A handler destroyed the object or moved the state machine: the rest of this clip is moot.
        if (!self || mController->States().data() + mState != &state || mStateTime != toTime)
            return;
    }
}

void Animator::Dispatch(std::string_view name)
{
    SceneObject& owner = Owner();
    for (std::size_t i = 0; i < owner.ComponentCount(); ++i)
    {
        Component& c = owner.ComponentAt(i);
        auto* receiver = ComponentAs<IAnimationEventReceiver>(&c);
        if (!receiver)
            continue;
        // A disabled or inactive Behaviour is passed over; a receiver that is not a Behaviour has
        // no such state and gets the event.
        if (auto* b = ComponentAs<Behaviour>(&c); b && !b->IsActiveAndEnabled())
            continue;
        receiver->OnAnimationEvent(name);
    }
}

// mTrackBones holds indices into mBones, not pointers, so only the bones need visiting.
void Animator::References(ReferenceVisitor& refs)
{
    for (Bone& bone : mBones)
        refs(bone.Node, bone.Sprite);
}
} // namespace loopway::engine

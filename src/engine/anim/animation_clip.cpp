/*
 * Evaluates keyframe curves and assembles clips from them. A curve sorts its keys once on
 * construction, and Evaluate relies on that order to find the two keys around a time and blend
 * them through ApplyEase. Track builds a new curve when it extends one, so the added keys are
 * sorted in as well.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/assert.h"

#include <algorithm>

namespace loopway::engine
{
float ApplyEase(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::In:
        return t * t;
    case Ease::Out:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOut:
        return t * t * (3 - 2 * t);
    case Ease::Step:
        return t >= 1 ? 1.0f : 0.0f;
    }
    return t;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : mKeys(std::move(keys))
{
    // Stable, so keys with equal times keep their given order and form a jump: with keys at 0, 1,
    // 1 and 2, time 1 yields the first of the pair and any later time starts from the second.
    std::stable_sort(mKeys.begin(), mKeys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

float AnimationCurve::Evaluate(float time) const
{
    if (mKeys.empty())
        return 0;
    if (time <= mKeys.front().Time)
        return mKeys.front().Value;
    if (time >= mKeys.back().Time)
        return mKeys.back().Value;
    // Curves have a handful of keys; a linear walk beats a binary search here.
    std::size_t i = 1;
    // The early returns leave time strictly between the first and last key, so the walk stops
    // inside the vector.
    while (mKeys[i].Time < time)
        ++i;
    const Keyframe& a = mKeys[i - 1];
    const Keyframe& b = mKeys[i];
    float span = b.Time - a.Time;
    float t = span > 0 ? (time - a.Time) / span : 1.0f;
    // With value 0 at 0 s, value 10 at 2 s and Ease::In, time 1 gives t = 0.5, eased to 0.25, so
    // the result is 2.5.
    return a.Value + (b.Value - a.Value) * ApplyEase(a.EaseToNext, t);
}

AnimationClip& AnimationClip::Track(std::string bone, BoneProperty property, std::vector<Keyframe> keys)
{
    for (AnimationTrack& t : Tracks)
    {
        if (t.Bone == bone && t.Property == property)
        {
            std::vector<Keyframe> merged = t.Curve.Keys();
            merged.insert(merged.end(), keys.begin(), keys.end());
            t.Curve = AnimationCurve(std::move(merged));
            return *this;
        }
    }
    Tracks.push_back({std::move(bone), property, AnimationCurve(std::move(keys))});
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string name)
{
    LOOPWAY_ASSERT(time >= 0 && time <= Length, "an animation event must lie within its clip's length");
    Events.push_back({time, std::move(name)});
    return *this;
}

const AnimationTrack* AnimationClip::FindTrack(std::string_view bone, BoneProperty property) const
{
    for (const AnimationTrack& t : Tracks)
        if (t.Bone == bone && t.Property == property)
            return &t;
    return nullptr;
}
} // namespace loopway::engine

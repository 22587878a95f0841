#pragma once
// Keyframed animation of a skeleton: a clip holds curves for named bones (child objects of the
// animated object, found by path) and named event markers.
//
// Values are deltas from the bone's rest pose (its local transform when the Animator first binds):
// Rotation adds degrees, OffsetX/OffsetY add to the local position, ScaleX/ScaleY multiply the local
// scale, Alpha sets the alpha of the bone's own renderer (its rest value is the renderer's alpha at
// binding, so a prop can rest invisible and fade in). A bone no track of the playing clip
// names sits at its rest pose.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
/// How a key eases into the next one.
enum class Ease : std::uint8_t
{
    Linear,
    In,    // slow start (quadratic)
    Out,   // slow end (quadratic)
    InOut, // smooth at both ends (cubic)
    Step,  // holds the value until the next key
};

/// The shaped fraction t' of t in [0, 1].
float ApplyEase(Ease ease, float t);

struct Keyframe
{
    float Time = 0;
    float Value = 0;
    Ease EaseToNext = Ease::InOut;
};

/// A piecewise curve through its keys (sorted by time); before the first and after the last key it
/// holds their values. An empty curve is 0.
class AnimationCurve
{
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return mKeys; }
    bool IsEmpty() const { return mKeys.empty(); }

  private:
    std::vector<Keyframe> mKeys;
};

enum class BoneProperty : std::uint8_t
{
    Rotation,
    OffsetX,
    OffsetY,
    ScaleX,
    ScaleY,
    Alpha,
};
constexpr int BONE_PROPERTY_COUNT = 6;
/// What a property is when no track drives it (the rest pose).
constexpr float NeutralValue(BoneProperty p)
{
    return p == BoneProperty::ScaleX || p == BoneProperty::ScaleY || p == BoneProperty::Alpha ? 1.0f : 0.0f;
}

struct AnimationTrack
{
    std::string Bone; // path below the animated object, "Body/ArmL"
    BoneProperty Property = BoneProperty::Rotation;
    AnimationCurve Curve;
};

/// A named marker: the Animator raises it once per pass of the playhead through Time.
struct AnimationEventMarker
{
    float Time = 0;
    std::string Name;
};

class AnimationClip
{
  public:
    std::string Name;
    /// Seconds; a looping clip wraps here, a one-shot clip holds its last pose from here on.
    float Length = 1;
    bool Loop = true;
    std::vector<AnimationTrack> Tracks;
    std::vector<AnimationEventMarker> Events;

    /// Adds (or extends) the track of bone/property with keys.
    AnimationClip& Track(std::string bone, BoneProperty property, std::vector<Keyframe> keys);
    AnimationClip& Event(float time, std::string name);
    /// The track of bone/property, or null.
    const AnimationTrack* FindTrack(std::string_view bone, BoneProperty property) const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;
} // namespace loopway::engine

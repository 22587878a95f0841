#pragma once
// The two small behaviours a skin brings along into the runner it dresses (both arrive through the
// factory's merge by child name, so the factory needs to know nothing about them):
//   SkinTint  on the skin's "Tint" child: recolours the figure's own strokes when it is cloned in.
//   SkinPart  on every drawn part: keeps the part as opaque as the bone it hangs on, so a hat fades
//             with the head in the deaths that fade the figure out (and sways it if asked).

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace loopway
{
namespace engine
{
class Renderer;
}

/// Name of the skin child that carries the SkinTint.
inline constexpr const char* SKIN_TINT_CHILD = "Tint";

class SkinTint : public engine::Cloneable<SkinTint, engine::Behaviour>
{
  public:
    /// near: torso and near limbs (and the trail, the melt puddle); far: far limbs; head: the head.
    SkinTint(engine::Color nearInk, engine::Color farInk, engine::Color headInk)
        : mNear(nearInk), mFar(farInk), mHead(headInk)
    {
    }
    /// Recolours the bones of the runner this object was cloned under (its parent); alpha is left to
    /// the animator.
    void Awake() override;
    engine::Color Near() const { return mNear; }
    engine::Color Far() const { return mFar; }
    engine::Color Head() const { return mHead; }

  private:
    engine::Color mNear, mFar, mHead;
};

class SkinPart : public engine::Cloneable<SkinPart, engine::Behaviour>
{
  public:
    SkinPart() = default;
    /// A part that also sways about its origin (the dizzy stars), up to this many degrees each way.
    explicit SkinPart(float swayDegrees) : mSway(swayDegrees) {}
    float Sway() const { return mSway; }
    /// Finds its own renderer and the bone's (the parent's); without either it does nothing.
    void Awake() override;
    /// Copies the bone's alpha, times the part's own, and sways a swaying part.
    void LateUpdate() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    engine::Renderer* mRenderer = nullptr;
    const engine::Renderer* mBone = nullptr;
    float mAlpha = 1;
    float mSway = 0;
    float mTime = 0;
};
} // namespace loopway

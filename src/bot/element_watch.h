#pragma once
// ElementWatch: follows every element of a run from its appearance to its end and notes whether the
// runner met it (came within reach of it on the track) while it lived. A level whose elements come
// and go where the runner never is plays itself: the level verifier reports such elements.
//
// Met means the runner came up to it: it was at most MEET_RADIANS ahead of the runner along its way
// (an element that appears just behind the runner is not met). Watched: triangles, rectangles, circles, rim
// cannons and rebounders. A cannon at the centre is never on the track (its shots are what the runner meets)
// and is left out. Watching stops when the runner dies; elements still alive at the end of the run are
// neither met nor missed.
//
// Usage: Observe() after every World frame; Finish() once the run is over; then the counts.

#include "ecs/entity_type.h"

#include <cstdint>

#include <string>
#include <vector>

namespace loopway
{
class Scene;
}

namespace loopway::bot
{
class ElementWatch
{
  public:
    /// How far ahead of the runner (radians, along its way) an element counts as met, and how far
    /// behind it (the runner is still on it).
    static constexpr float MEET_RADIANS = 0.15f;
    static constexpr float BEHIND_RADIANS = 0.03f;

    struct Missed
    {
        EntityType Kind = EntityType::Triangle;
        double AppearedSeconds = 0;
        float Angle = 0;
    };

    explicit ElementWatch(Scene& scene, double tickSeconds);

    void Observe();
    void Finish();

    /// Elements whose life ended while watched, plus those met before the end.
    int Elements() const { return mElements; }
    const std::vector<Missed>& MissedElements() const { return mMissed; }

  private:
    struct Live
    {
        int Entity = -1;
        EntityType Kind = EntityType::Triangle;
        std::uint64_t FirstFrame = 0;
        float Angle = 0;
        bool Met = false;
        bool Seen = false; // present in the frame being observed
    };
    void See(int entity, EntityType kind, float angle, float runnerAngle, float runnerDirection,
             bool runnerAlive);

    Scene& mScene;
    double mTickSeconds;
    std::uint64_t mFrame = 0;
    bool mFinished = false;
    std::vector<Live> mLive;
    int mElements = 0;
    std::vector<Missed> mMissed;
};
} // namespace loopway::bot

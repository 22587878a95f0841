#pragma once
// Mission: one timed challenge. MissionState drives its periods; MissionHolder holds the missions by
// MissionId; the mission popups run it.

#include "engine/scene/behaviour.h"

namespace loopway
{
class Scene;

class Mission : public engine::Behaviour
{
  public:
    /// Takes what the mission needs from the scene (start-up, through MissionHolder::Init).
    virtual void Init(Scene& scene) = 0;
    /// Whether another period of this mission can start.
    virtual bool HasMoreMissions() const = 0;
    /// Starts the mission's current level.
    virtual void Run() = 0;
    /// A new period began: the next set of levels, no progress.
    virtual void OnMissionActivated() = 0;
    /// Levels of the current period cleared in a row.
    virtual int GetCurrentProgress() const = 0;

  protected:
    Mission() = default;
    Mission(const Mission& other) : engine::Behaviour(other) {}
};
} // namespace loopway

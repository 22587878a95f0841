#pragma once
// MissionHolder: the mission objects by MissionId, reachable as Instance() once it has awoken.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "progression/mission.h"
#include "progression/mission_state.h"

#include <array>

namespace loopway
{
class Scene;

class MissionHolder final : public engine::Cloneable<MissionHolder, engine::Behaviour>
{
  public:
    /// Editor-set: the mission of each MissionId (indexed by its value). Each must outlive the holder.
    std::array<Mission*, ALL_MISSION_IDS.size()> mMissions{};

    MissionHolder() = default;
    /// A clone holds the same missions; it becomes Instance when it awakes.
    MissionHolder(const MissionHolder& other) : Cloneable(other), mMissions(other.mMissions) {}
    ~MissionHolder() override;

    /// The live holder; asserts when there is none.
    static MissionHolder& Instance();
    /// The live holder, or null.
    static MissionHolder* TryInstance() { return smInstance; }

    void Awake() override;
    void OnDestroy() override;

    /// Initialises every mission (start-up, after ReviveState.Init). Asserts when one is missing.
    void Init(Scene& scene);
    /// The mission of `id`; asserts when none is set.
    Mission& GetMission(MissionId id) const;

  private:
    static inline MissionHolder* smInstance = nullptr;
};
} // namespace loopway

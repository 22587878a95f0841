/*
 * Registers the live holder in a static pointer and looks missions up by the integer value of
 * their id. Awake sets the pointer; OnDestroy and the destructor clear it only if it is their own,
 * so destroying a clone that never awoke leaves the live holder registered.
 */
#include "progression/mission_holder.h"

#include "engine/core/assert.h"

namespace loopway
{
MissionHolder::~MissionHolder()
{
    if (smInstance == this)
        smInstance = nullptr;
}

MissionHolder& MissionHolder::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr, "MissionHolder::Instance() called before a MissionHolder awoke");
    return *smInstance;
}

void MissionHolder::Awake()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second MissionHolder awoke while another is live; the game scene holds exactly one");
    smInstance = this;
}

void MissionHolder::OnDestroy()
{
    if (smInstance == this)
        smInstance = nullptr;
}

void MissionHolder::Init(Scene& scene)
{
    for (Mission* mission : mMissions)
    {
        LOOPWAY_ASSERT(mission != nullptr, "MissionHolder::Init: every MissionId needs its mission set");
        mission->Init(scene);
    }
}

Mission& MissionHolder::GetMission(MissionId id) const
{
    // HarmlessSpree (0) reads slot 0; a negative value turns into a huge index and fails the
    // bounds check.
    const auto index = static_cast<std::size_t>(id);
    LOOPWAY_ASSERT(index < mMissions.size() && mMissions[index] != nullptr,
                   "MissionHolder::GetMission: no mission is set for this MissionId");
    return *mMissions[index];
}
} // namespace loopway

#include "progression/revive_state.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "progression/revive_event_dispatcher.h"
#include "services/rv_service.h"
#include "simulation/level_progress.h"

#include <algorithm>

namespace loopway
{
const char* ReviveResultName(ReviveResult result)
{
    switch (result)
    {
    case ReviveResult::Stop:
        return "Stop";
    case ReviveResult::Revive:
        return "Revive";
    case ReviveResult::CoinsRevive:
        return "CoinsRevive";
    }
    return "?";
}

const char* ReviveStatusName(ReviveStatus status)
{
    switch (status)
    {
    case ReviveStatus::NotOffered:
        return "NotOffered";
    case ReviveStatus::NoRevivesLeft:
        return "NoRevivesLeft";
    case ReviveStatus::RvNotAvailable:
        return "RvNotAvailable";
    case ReviveStatus::Offered:
        return "Offered";
    }
    return "?";
}

ReviveState::~ReviveState()
{
    if (smInstance == this)
        smInstance = nullptr;
}

ReviveState& ReviveState::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr,
                   "ReviveState::Instance() called before a ReviveState awoke in the scene");
    return *smInstance;
}

void ReviveState::Awake()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second ReviveState awoke while another is live; the game scene holds exactly one");
    smInstance = this;
}

void ReviveState::OnDestroy()
{
    if (smInstance == this)
        smInstance = nullptr;
}

void ReviveState::Init(Scene& scene)
{
    mLevelProgress = &scene.GetObject<LevelProgress>();
}

int ReviveState::RequiredCoins() const
{
    if (mCurrentReviveIndex < 0)
        return 0;
    return REQUIRED_COINS[std::size_t(std::min<int>(mCurrentReviveIndex, int(REQUIRED_COINS.size()) - 1))];
}

bool ReviveState::HasMinimumScoreForRevive(float minimumRequiredScore) const
{
    LOOPWAY_ASSERT(mLevelProgress != nullptr, "ReviveState: call Init(scene) before asking for the score");
    return minimumRequiredScore <= mLevelProgress->TotalFillPercentage();
}

bool ReviveState::CanRevive(float minimumRequiredScore) const
{
    if (mCurrentReviveIndex > MAX_REVIVES - 1)
        return false;
    return HasMinimumScoreForRevive(minimumRequiredScore);
}

ReviveStatus ReviveState::DetermineReviveState(float minimumRequiredScore) const
{
    if (!HasMinimumScoreForRevive(minimumRequiredScore))
        return ReviveStatus::NotOffered;
    if (mCurrentReviveIndex > MAX_REVIVES - 1)
        return ReviveStatus::NoRevivesLeft;
    if (!RvService::Instance().IsRvAvailable())
        return ReviveStatus::RvNotAvailable;
    return ReviveStatus::Offered;
}

void ReviveState::NotifyRevivePointReached(float minimumRequiredScore) const
{
    ReviveEventDispatcher::NotifyRevivePointReached(DetermineReviveState(minimumRequiredScore));
}
} // namespace loopway

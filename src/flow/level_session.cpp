#include "flow/level_session.h"

#include "engine/core/time.h"
#include "flow/game_context.h"
#include "flow/level_setup.h"
#include "simulation/kill_system.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"

namespace loopway
{
const char* SessionOutcomeName(SessionOutcome outcome)
{
    switch (outcome)
    {
    case SessionOutcome::None:
        return "none";
    case SessionOutcome::Running:
        return "running";
    case SessionOutcome::Won:
        return "won";
    case SessionOutcome::Died:
        return "died";
    }
    return "?";
}

LevelSession::~LevelSession()
{
    Unsubscribe();
}

void LevelSession::Unsubscribe()
{
    // Scoped connections: safe also when the context went first.
    mCompleteConnection.Disconnect();
    mKilledConnection.Disconnect();
    mContext = nullptr;
}

void LevelSession::Init(GameContext& context)
{
    Unsubscribe();
    mContext = &context;
    mCompleteConnection = context.Progress().OnComplete.Add([this] { End(SessionOutcome::Won); });
    mKilledConnection = context.GetScene().GetSystem<KillSystem>().OnPlayerKilled.Add(
        [this](const PlayerDeathInfo&) { End(SessionOutcome::Died); });
}

bool LevelSession::StartLevel(int levelIndex, PlayerInfo playerInfo)
{
    LOOPWAY_ASSERT(mContext, "LevelSession::StartLevel before Init");
    Scene& scene = mContext->GetScene();
    ResetLevel(scene);
    mOutcome = SessionOutcome::None;
    mSeconds = 0;
    mLevelIndex = levelIndex;
    if (!BuildLevel(scene, levelIndex, playerInfo))
        return false;
    mOutcome = SessionOutcome::Running;
    return true;
}

float LevelSession::Painted() const
{
    return mContext ? mContext->Progress().TotalFillPercentage() : 0.0f;
}

void LevelSession::End(SessionOutcome outcome)
{
    if (mOutcome != SessionOutcome::Running)
        return;
    mOutcome = outcome;
    // The runner stops where the run ended, as it does when the run controller freezes a run.
    Scene& scene = mContext->GetScene();
    auto& players = scene.GetComponent<PlayerComponent>();
    auto& movement = scene.GetComponent<MovementComponent>();
    for (auto i = PlayerComponent::Index{0}; i < players.GetComponentCount(); ++i)
    {
        auto m = movement.GetComponentIndexOptional(players.GetOwner(i));
        if (m.IsValid())
            movement.mPerimeterVelocities[m] = 0;
    }
    OnEnded.Raise(outcome);
}

void LevelSession::Update()
{
    if (mOutcome != SessionOutcome::Running || !mContext)
        return;
    mSeconds += engine::Time::DeltaTime();
    mContext->GetScene().RunFrame();
}
} // namespace loopway
